/*
 * Parses a path into segments and walks the live part of the object tree with them, one segment a
 * level except `**`, which may stand for several. Matches go into a set first, because a path with
 * two `**` can reach one object by several routes. A second walk from the roots then puts them in
 * hierarchy order. Objects no longer alive are left out at every level, so the search does not go
 * below them either.
 */
#include "platform/backend/headless/ObjectPath.h"

#include <charconv>
#include <unordered_set>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace plat {
namespace {

struct Segment {
    enum class Kind { Name, AnyOne, AnyDepth } kind = Kind::Name;
    std::string name;
    int index = -1;  // -1: every match
};

// Stops at the first bad segment and leaves the earlier ones in `out`, so the caller must drop
// `out` on false. A leading, trailing or doubled '/' makes an empty name and is refused.
bool ParseSegments(std::string_view path, std::vector<Segment>& out, std::string& error) {
    if (path.empty()) {
        error = "the path is empty";
        return false;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        std::string_view text = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        Segment segment;
        if (!text.empty() && text.back() == ']') {
            // For "Item[12]" `open` is 4 and the size 8, which leaves 8 - 4 - 2 = 2 digits.
            const std::size_t open = text.rfind('[');
            const std::string_view digits = open == std::string_view::npos
                                                ? std::string_view{}
                                                : text.substr(open + 1, text.size() - open - 2);
            int index = -1;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
            // from_chars accepts a minus sign and stops quietly at leftovers as in "1x", so both
            // need their own test.
            if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || index < 0) {
                error = "'" + std::string(text) + "' has no whole number k >= 0 in [k]";
                return false;
            }
            segment.index = index;
            text = text.substr(0, open);
        }
        if (text.empty()) {
            error = "an empty name in '" + std::string(path) + "'";
            return false;
        }
        if (text == "**") {
            if (segment.index >= 0) {
                error = "'**' takes no [k]";
                return false;
            }
            segment.kind = Segment::Kind::AnyDepth;
        } else if (text == "*") {
            segment.kind = Segment::Kind::AnyOne;
        } else {
            segment.name = std::string(text);
        }
        out.push_back(std::move(segment));
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::vector<SceneObject*> LiveChildren(const SceneObject& object) {
    std::vector<SceneObject*> children;
    for (const auto& child : object.Children()) {
        if (child->IsAlive()) children.push_back(child.get());
    }
    return children;
}

void MatchFrom(const std::vector<SceneObject*>& siblings, const std::vector<Segment>& segments,
               std::size_t at, std::unordered_set<SceneObject*>& found) {
    const Segment& segment = segments[at];
    const bool last = at + 1 == segments.size();
    if (segment.kind == Segment::Kind::AnyDepth) {
        for (SceneObject* object : siblings) {
            // Nothing after `**`: every object below the level it stands for.
            if (last) found.insert(object);
            MatchFrom(LiveChildren(*object), segments, at, found);
        }
        if (!last) MatchFrom(siblings, segments, at + 1, found);
        return;
    }
    int seen = 0;
    for (SceneObject* object : siblings) {
        if (segment.kind == Segment::Kind::Name && object->Name() != segment.name) continue;
        // Siblings that failed the name test are not counted: `b[1]` among a, b, c, b is the
        // second b.
        if (segment.index >= 0 && seen++ != segment.index) continue;
        if (last) {
            found.insert(object);
        } else {
            MatchFrom(LiveChildren(*object), segments, at + 1, found);
        }
    }
}

}  // namespace

std::vector<SceneObject*> ObjectPath::MatchAll(const Engine& engine, std::string_view path,
                                               std::string* error) {
    std::vector<Segment> segments;
    std::string why;
    if (!ParseSegments(path, segments, why)) {
        // Written just for a malformed path. One that matches nothing leaves `error` as it was,
        // which lets a caller tell the two apart.
        if (error) *error = why;
        return {};
    }
    std::vector<SceneObject*> roots;
    engine.ForEachRoot([&](SceneObject& root) {
        if (root.IsAlive()) roots.push_back(&root);
    });
    std::unordered_set<SceneObject*> found;
    MatchFrom(roots, segments, 0, found);

    // Report in hierarchy order, whatever order the search met them in.
    std::vector<SceneObject*> ordered;
    for (SceneObject* root : roots) {
        root->Visit([&](SceneObject& object) {
            if (found.count(&object)) ordered.push_back(&object);
            return true;
        });
    }
    return ordered;
}

SceneObject* ObjectPath::Match(const Engine& engine, std::string_view path, std::string* error) {
    auto all = MatchAll(engine, path, error);
    return all.empty() ? nullptr : all.front();
}

}  // namespace plat
