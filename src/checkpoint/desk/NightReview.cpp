/*
 * Pages through the mistakes recorded in DayModel::current, setting what each visitor showed
 * against the register entry of his neighbour. Open starts at the first page, and it and both page
 * turns redraw through ShowPage, which reads the record afresh. ShowPage leaves its findings in
 * the active flags of the ring objects; RingedRows and RingsShown read those flags back instead of
 * comparing again.
 */
#include "checkpoint/desk/NightReview.h"

#include <algorithm>

#include "checkpoint/day/DayModel.h"
#include "checkpoint/roster/CharacterMgr.h"
#include "checkpoint/services/Effects.h"
#include "checkpoint/services/GameText.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Resources.h"
#include "platform/ui/ClickBinding.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Rect.h"
#include "platform/ui/ViewSetters.h"

namespace {

// A line of the papers as the visitor held it out and as the register has it.
struct PaperLine {
    // The name of the row's object under `rows`; RingedRows lists the same five names and must be
    // kept in step.
    const char* row;
    std::string shown;
    std::string registered;
    bool wrong = false;
};

void Bind(const plat::Handle<plat::SceneObject>& object, NightReview& review, void (NightReview::*action)()) {
    plat::BindClick(object.Get(), review, [&review, action] { (review.*action)(); });
}

// Names the ring objects under the visitor's face, counted from "Ring0". ShowPage and RingsShown
// both use it, so they look for the same objects.
std::string RingName(int ring) {
    return "Ring" + std::to_string(ring);
}

}  // namespace

void NightReview::Awake() {
    Bind(openButton, *this, &NightReview::Open);
    Bind(prev, *this, &NightReview::Click_Prev);
    Bind(next, *this, &NightReview::Click_Next);
    Bind(close, *this, &NightReview::Close);
}

void NightReview::Start() {
    ShowIf(view, false);
}

void NightReview::Open() {
    PlayEffect(SoundClips::Select);
    // Reset before ShowPage, which draws whatever page this index names.
    pageIndex = 0;
    ShowIf(view, true);
    ShowPage();
}

void NightReview::Close() {
    PlayEffect(SoundClips::Select);
    ShowIf(view, false);
}

void NightReview::Click_Prev() {
    // Returns before the sound, so a call at the first page is silent; Click_Next does the same at
    // the last.
    if (pageIndex <= 0) return;
    PlayEffect(SoundClips::Select);
    --pageIndex;
    ShowPage();
}

void NightReview::Click_Next() {
    // With 3 mistakes the last index is 2, and 2 + 1 >= 3 stops there. An empty record stops at
    // once.
    if (pageIndex + 1 >= static_cast<int>(DayModel::current.mistakes.size())) return;
    PlayEffect(SoundClips::Select);
    ++pageIndex;
    ShowPage();
}

void NightReview::ShowPage() {
    const std::vector<Mistake>& mistakes = DayModel::current.mistakes;
    const int pages = static_cast<int>(mistakes.size());
    ShowIf(none, pages == 0);
    ShowIf(page, pages > 0);
    ShowIf(prev, pageIndex > 0);
    ShowIf(next, pageIndex + 1 < pages);
    // With no mistakes just the `none` notice is left showing. Going on would clamp to an upper
    // bound of -1, which std::clamp does not allow, and index an empty vector.
    if (pages == 0) return;
    // pageIndex is a public, registered field and can be set from outside, so it is brought into
    // range before it is used as an index: 7 becomes 2 when there are 3 pages.
    pageIndex = std::clamp(pageIndex, 0, pages - 1);
    SetText(pageText, std::to_string(pageIndex + 1) + "/" + std::to_string(pages));
    const Mistake& mistake = mistakes[pageIndex];
    const VisitorRecord& visitor = mistake.visitor;
    // Any kind other than DoubleLetIn gets the heading for an arrest.
    const bool letIn = mistake.kind == Mistake::Kind::DoubleLetIn;
    SetText(kind, GameText::Label(letIn ? "door.review.letin" : "door.review.arrested"));

    const CharacterMgr* roster = CharacterMgr::Instance.Get();
    // `neighbor` is an index into characterInfos. If it is out of range or there is no roster, the
    // register side falls back to a default entry and an empty photo instead of reading past the
    // end.
    const bool known =
        roster && visitor.neighbor >= 0 && visitor.neighbor < static_cast<int>(roster->characterInfos.size());
    const VisitorTemplate registered =
        known ? roster->characterInfos[visitor.neighbor].neighbor : VisitorTemplate{};
    plat::Resources& store = plat::Resources::Get();
    SetPicture(visitorFace, store.LoadSprite(visitor.face));
    SetPicture(registerFace, known ? store.LoadSprite(registered.face) : nullptr);

    // The face: a ring on each place the double differs from the photo.
    if (plat::Picture* face = visitorFace.Get()) {
        const float width = plat::Rect::Of(face->GameObject())->Size().x;
        // Runs over all the possible rings, not just this visitor's marks, so that rings left on
        // by the previous page are switched off.
        for (int ring = 0; ring < FaceMark::kMost; ++ring) {
            plat::SceneObject* mark = face->GameObject().Find(RingName(ring));
            if (!mark) continue;
            const bool used = ring < static_cast<int>(visitor.marks.size());
            mark->SetActive(used);
            if (!used) continue;
            const FaceMark& at = visitor.marks[ring];
            plat::Rect* rect = plat::Rect::Of(*mark);
            // Marks are fractions of the picture with y counted from the top, while anchors count
            // from the bottom, hence 1 - y. A mark at x 0.3, y 0.2 is anchored at (0.3, 0.8).
            // Equal anchors pin the ring to a point, so the size set below is its whole size.
            rect->SetAnchors({at.x, 1.0f - at.y}, {at.x, 1.0f - at.y});
            rect->SetAnchoredPosition({0.0f, 0.0f});
            // The radius is a fraction of the face's width: 0.05 on a face 400 wide gives 2 x 0.05
            // x 400 = 40. Width serves for both sides, which keeps the ring round.
            rect->SetSizeDelta({2.0f * at.radius * width, 2.0f * at.radius * width});
        }
    }

    // The papers: a line is ringed where it is not the register's, and a double's request lacks the stamp.
    const ShownPapers& papers = visitor.papers;
    const std::string stamped = GameText::Label("door.review.stamped");
    const std::string unstamped = GameText::Label("door.review.unstamped");
    // The first four lines compare the papers' own text. The stamp line is worked out from
    // `really` instead, and its register side is the stamped text for everyone.
    PaperLine lines[] = {
        {"Name", papers.idName, registered.name},
        {"Id", papers.idNumber, registered.id},
        {"Date", papers.date, registered.date},
        {"Apartment", papers.apartment, registered.apartment},
        {"Stamp", visitor.really ? stamped : unstamped, stamped},
    };
    for (PaperLine& line : lines) {
        // A visitor who showed no papers gets a dash in each row. The dash would differ from the
        // register, so `wrong` also requires papersShown, or all the rows would be ringed.
        if (!visitor.papersShown) line.shown = "—";
        // An exact comparison of text: a difference in case or spacing is enough for a ring.
        line.wrong = visitor.papersShown && line.shown != line.registered;
        // A missing row or child object is passed over, and the other rows are still filled.
        plat::SceneObject* row = rows ? rows->Find(line.row) : nullptr;
        if (!row) continue;
        if (plat::SceneObject* shown = row->Find("Shown")) {
            if (auto* label = shown->GetComponent<plat::Label>()) label->SetText(line.shown);
        }
        if (plat::SceneObject* onRecord = row->Find("Registered")) {
            if (auto* label = onRecord->GetComponent<plat::Label>()) label->SetText(line.registered);
        }
        if (plat::SceneObject* ring = row->Find("Ring")) ring->SetActive(line.wrong);
    }

    std::string why;
    // Only a double has a tell to explain; a real neighbour gets a fixed sentence. The note about
    // walking in without papers can follow either one.
    if (!visitor.really) {
        why = GameText::Translated(visitor.tell);
    } else {
        why = GameText::Label("door.review.real");
    }
    if (!visitor.papersShown) why += " " + GameText::Label("door.review.walkedin");
    SetText(tell, why);
}

// Joins the names with commas in row order, such as "Date,Stamp". The result is empty when nothing
// is ringed or `rows` is not set.
std::string NightReview::RingedRows() const {
    std::string ringed;
    if (!rows) return ringed;
    for (const char* row : {"Name", "Id", "Date", "Apartment", "Stamp"}) {
        const plat::SceneObject* line = rows->Find(row);
        const plat::SceneObject* ring = line ? line->Find("Ring") : nullptr;
        if (ring && ring->ActiveSelf()) ringed += (ringed.empty() ? "" : ",") + std::string(row);
    }
    return ringed;
}

// Counts the rings left active under the face, so the number describes the last page drawn;
// without a face picture it is 0.
int NightReview::RingsShown() const {
    const plat::Picture* face = visitorFace.Get();
    if (!face) return 0;
    int shown = 0;
    for (int ring = 0; ring < FaceMark::kMost; ++ring) {
        const plat::SceneObject* mark = face->GameObject().Find(RingName(ring));
        shown += mark && mark->ActiveSelf() ? 1 : 0;
    }
    return shown;
}

void NightReview::RegisterType() {
    plat::Registry::Get()
        .Register<NightReview>("NightReview")
        .Field("openButton", &NightReview::openButton)
        .Field("view", &NightReview::view)
        .Field("page", &NightReview::page)
        .Field("none", &NightReview::none)
        .Field("kind", &NightReview::kind)
        .Field("pageText", &NightReview::pageText)
        .Field("visitorFace", &NightReview::visitorFace)
        .Field("registerFace", &NightReview::registerFace)
        .Field("tell", &NightReview::tell)
        .Field("prev", &NightReview::prev)
        .Field("next", &NightReview::next)
        .Field("close", &NightReview::close)
        .Field("rows", &NightReview::rows)
        .Field("pageIndex", &NightReview::pageIndex)
        .ReadOnly("mistakes",
                  [](const NightReview&) { return static_cast<int>(DayModel::current.mistakes.size()); })
        .ReadOnly("ringedRows", [](const NightReview& review) { return review.RingedRows(); })
        .ReadOnly("faceRings", [](const NightReview& review) { return review.RingsShown(); })
        .Operation("Open", &NightReview::Open)
        .Operation("Close", &NightReview::Close)
        .Operation("Click_Prev", &NightReview::Click_Prev)
        .Operation("Click_Next", &NightReview::Click_Next);
}
