#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "checkpoint/day/Mistake.h"

// What a visitor copy is made from: the values its Character takes. A neighbour's real template and
// each of his doppelganger variants are one of these; pictures are resource paths.
struct VisitorTemplate {
    bool really = true;
    bool todays = false;
    std::string face;  // the visitor's face at the window, also the photo of his papers
    std::string name;
    std::string id;
    std::string apartment;
    std::string date = "01/1960";
    std::string reason = "个人原因需要出入公寓";
    std::string name_Doppel;
    std::string id_Doppel;
    bool showID = true;
    bool showRequest = true;
    // What gives a doppelganger away against the registered photo (for authors, dumps and the review),
    // and where it shows on his face.
    std::string tell;
    std::vector<FaceMark> marks;
    // The papers in English, where the table gives them; a double's English name is wrong the way his
    // Chinese one is.
    std::string name_en;
    std::string apartment_en;
    std::string reason_en;
    std::string name_Doppel_en;

    // Puts the English papers in place of the Chinese ones, where the table gives them.
    void TakeEnglish();
};

// One neighbour of the building: the real template, the doppelganger variants and their photos.
struct CharacterInfo {
    std::string name;
    VisitorTemplate neighbor;
    std::string neighbor_Photo;
    std::vector<VisitorTemplate> doppels;
    // Subtler doubles (one small tell) that only the nights asking for them send; a normal day never does.
    std::vector<VisitorTemplate> nightDoppels;
    std::vector<std::string> doppel_Photos;
    int floor = 1;
};

// The neighbour table, or why it could not be read (a text naming the file and the entry or field).
struct NeighborTable {
    std::vector<CharacterInfo> infos;
    std::string error;
};

// Reads the table from its JSON text; `file` names it in messages.
NeighborTable ParseNeighbors(std::string_view text, std::string_view file);
// Reads the packaged table resource (a path without extension).
NeighborTable LoadNeighbors(std::string_view resourcePath);
// Every visitor of the table with his English papers.
void TakeEnglish(std::vector<CharacterInfo>& infos);
