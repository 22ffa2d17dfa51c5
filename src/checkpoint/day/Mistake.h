#pragma once
#include <string>
#include <vector>

// A ring on a face picture around what gives a double away: centre and radius as fractions of the
// picture's width and height (x from the left, y from the top), the radius of its width.
struct FaceMark {
    // A face carries at most this many, as many as the review has rings for.
    static constexpr int kMost = 4;

    float x = 0.5f;
    float y = 0.5f;
    float radius = 0.1f;
};

// The papers of a visitor as he held them out at the window.
struct ShownPapers {
    bool showedID = false;
    bool showedRequest = false;
    std::string idName;
    std::string idNumber;
    std::string date;
    std::string requestName;
    std::string apartment;
    std::string reason;
};

// One visitor as the day saw him: who came, the face he showed and, once he reached the window, his
// papers.
struct VisitorRecord {
    bool really = true;
    int neighbor = -1;
    std::string face;
    std::string tell;
    std::vector<FaceMark> marks;
    bool papersShown = false;
    ShownPapers papers;
};

// A decision of the day that went wrong: a double let in, or a neighbour arrested.
struct Mistake {
    enum class Kind { DoubleLetIn, NeighbourArrested };
    Kind kind = Kind::DoubleLetIn;
    VisitorRecord visitor;
};
