/*
 * Turns a screen's JSON file into interface objects and puts later edits of that file on them
 * while the game runs. Parse reads the text and has Reader check the nodes, collecting faults with
 * their lines; NeedFaults then compares the nodes with what the screen wires. Layout::Build makes
 * objects only when both find nothing, because the building code relies on those checks. Each
 * build is kept in the list behind Built(), which ApplyLayouts goes through, comparing stored and
 * fresh JSON and letting PutOnScreen carry the difference over or refuse it.
 */
#include "content/scenes/UiLayout.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "content/scenes/UiKit.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/UIDraw.h"
#include "game/core/GameFolders.h"
#include "game/presentation/AnimHelpers.h"
#include "game/training/ContentFaults.h"

namespace ui {
namespace {

using Json = nlohmann::ordered_json;

// One node as read, with the line its name stands on.
struct Node {
    // Points into Parsed::json, so that document has to stay in place while the nodes are in use.
    const Json* json;
    std::string path;  // names from the root, '/' between
    int line;
};

struct Parsed {
    Json json;
    std::vector<Node> nodes;  // depth first, in file order
    // Reading goes on past a fault in a setting, so one check can list several. Objects are built
    // only while this is empty.
    std::vector<std::string> faults;
};

// Looks in the asset folder, not in the content folder the screen was read from, so balance
// variants share one set of sprites.
bool SpriteExists(const std::string& sprite) {
    return engine::SpriteLibrary::Exists(GameFolders::AssetDir() / "sprites", sprite);
}

// The settings a node may have; another key is a fault. A new setting needs an entry here, a check
// in Reader::Node and its use in BuildNode, and also a place in Shape or ApplyEdits, or a reload
// would count its edit as done without showing it.
const char* const kKeys[] = {"name",       "anchor",       "pivot",        "position", "size",
                             "fill",       "image",        "text",         "button",   "slideIn",
                             "move",       "active",       "pressAndHold", "badge",    "children",
                             "iconScale",  "slideSeconds", "anchorMax",    "scale",    "popIn",
                             "popSeconds", "bob",          "bobSeconds"};

// True only for an array of exactly `n` numbers. Null and other types give false, which is what
// lets Vec2 and Vec4 fall back when a setting is absent.
bool IsVec(const Json& v, std::size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    return std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); });
}

// Checks the document depth first while a cursor moves through the raw text beside it. The parsed
// JSON holds no line numbers, so lines are found again by searching the text for quoted names and
// keys.
class Reader {
public:
    Reader(std::string file, std::string text, Parsed& out)
        : file_(std::move(file)), text_(std::move(text)), out_(out) {}

    // Records the node before its settings are checked, so one with a bad setting is still listed.
    // A node without a usable name is dropped together with everything below it, as no path could
    // be made for them.
    void Node(const Json& j, const std::string& parentPath) {
        // The order of these tests matters: looking up an absent key in a const object is
        // undefined, and get throws on a value that is no string.
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string() ||
            j["name"].get<std::string>().empty()) {
            Fault(cursorLine(), "an object needs a \"name\"");
            return;
        }
        const std::string name = j["name"].get<std::string>();
        const int line = FindName(name);
        // KeyLine searches from here. The node's own keys are looked up before the recursion into
        // its children, which moves this mark on.
        nodeAt_ = cursor_;
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        out_.nodes.push_back({&j, path, line});
        for (const auto& [key, value] : j.items()) {
            if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
                Fault(KeyLine(key, line),
                      "'" + name + "': '" + key + "' is no setting of a screen object");
        }
        // An absent key passes, since these settings are optional; only a value of the wrong form
        // is a fault.
        auto vec = [&](const char* key, std::size_t n) {
            if (j.contains(key) && !IsVec(j[key], n))
                Fault(KeyLine(key, line),
                      "'" + name + "': '" + key + "' must be " + std::to_string(n) + " numbers");
        };
        for (const char* key :
             {"anchor", "anchorMax", "pivot", "position", "size", "slideIn", "bob"})
            vec(key, 2);
        if (j.contains("fill") && !j["fill"].is_number())
            Fault(line, "'" + name + "': 'fill' must be a number (the inset)");
        // The type is tested before the value is read, because get<double> throws on anything that
        // is no number.
        if (j.contains("scale") && (!j["scale"].is_number() || !(j["scale"].get<double>() > 0) ||
                                    j["scale"].get<double>() > 100))
            Fault(KeyLine("scale", line),
                  "'" + name + "': 'scale' must be a number above 0, up to 100");
        for (const char* key : {"slideSeconds", "popSeconds", "bobSeconds"})
            if (j.contains(key) && (!j[key].is_number() || j[key].get<double>() <= 0))
                Fault(KeyLine(key, line),
                      "'" + name + "': '" + key + "' must be a number of seconds above 0");
        if (j.contains("popIn") && (!j["popIn"].is_number() || j["popIn"].get<double>() < 0))
            Fault(KeyLine("popIn", line),
                  "'" + name + "': 'popIn' must be the seconds after the show, 0 or more");
        for (const char* key : {"button", "active", "pressAndHold", "badge", "iconScale"})
            if (j.contains(key) && !j[key].is_boolean())
                Fault(line, "'" + name + "': '" + std::string(key) + "' must be true or false");
        if (j.contains("image")) Image(j["image"], name, line);
        if (j.contains("text")) Text(j["text"], name, line);
        if (j.contains("move")) {
            const Json& m = j["move"];
            if (!m.is_object() || !m.contains("from") || !IsVec(m["from"], 2) ||
                !m.contains("to") || !IsVec(m["to"], 2) ||
                (m.contains("auto") && !m["auto"].is_boolean()))
                Fault(line, "'" + name +
                                "': 'move' needs \"from\" and \"to\" (2 numbers each)"
                                " and an optional \"auto\" true or false");
        }
        if (j.contains("children")) {
            if (!j["children"].is_array())
                Fault(line, "'" + name + "': 'children' must be a list of objects");
            else
                for (const Json& child : j["children"]) Node(child, path);
        }
    }

private:
    void Image(const Json& v, const std::string& name, int line) {
        static const char* const keys[] = {"sprite",        "colour",     "sliced",
                                           "filled",        "fillAmount", "preserveAspect",
                                           "raycastTarget", "hitSize"};
        // The lookups below need an object, so any other type ends the check after one fault.
        if (!v.is_object()) return Fault(line, "'" + name + "': 'image' must be an object");
        for (const auto& [key, value] : v.items())
            if (std::find(std::begin(keys), std::end(keys), key) == std::end(keys))
                Fault(line, "'" + name + "': image '" + key + "' is no image setting");
        if (v.contains("sprite")) {
            line = KeyLine("sprite", line);
            if (!v["sprite"].is_string())
                Fault(line, "'" + name + "': image 'sprite' must be a sprite's name");
            else if (const std::string sprite = v["sprite"].get<std::string>();
                     !sprite.empty() && !SpriteExists(sprite))
                Fault(line, "'" + name + "': no sprite '" + sprite + "' in " +
                                (GameFolders::AssetDir() / "sprites").string());
        }
        if (v.contains("colour")) Colour(v["colour"], name, KeyLine("colour", line));
        for (const char* key : {"sliced", "filled", "preserveAspect", "raycastTarget"})
            if (v.contains(key) && !v[key].is_boolean())
                Fault(line,
                      "'" + name + "': image '" + std::string(key) + "' must be true or false");
        if (v.contains("fillAmount") &&
            (!v["fillAmount"].is_number() || v["fillAmount"].get<double>() < 0 ||
             v["fillAmount"].get<double>() > 1))
            Fault(line, "'" + name + "': image 'fillAmount' must be a number from 0 to 1");
        if (v.contains("hitSize") && !IsVec(v["hitSize"], 2))
            Fault(KeyLine("hitSize", line), "'" + name + "': image 'hitSize' must be 2 numbers");
    }
    void Text(const Json& v, const std::string& name, int line) {
        static const char* const keys[] = {"text",   "size", "colour",  "align",
                                           "valign", "wrap", "outline", "outlineColour"};
        if (!v.is_object()) return Fault(line, "'" + name + "': 'text' must be an object");
        for (const auto& [key, value] : v.items())
            if (std::find(std::begin(keys), std::end(keys), key) == std::end(keys))
                Fault(line, "'" + name + "': text '" + key + "' is no text setting");
        if (v.contains("text") && !v["text"].is_string())
            Fault(line, "'" + name + "': text 'text' must be a string");
        if (v.contains("size") && (!v["size"].is_number_integer() || v["size"].get<int>() < 1 ||
                                   v["size"].get<int>() > 400))
            Fault(line, "'" + name + "': text 'size' must be a whole number from 1 to 400");
        if (v.contains("colour")) Colour(v["colour"], name, KeyLine("colour", line));
        if (v.contains("outlineColour"))
            Colour(v["outlineColour"], name, KeyLine("outlineColour", line), "outlineColour");
        if (v.contains("align")) {
            const std::string a = v["align"].is_string() ? v["align"].get<std::string>() : "";
            if (a != "left" && a != "center" && a != "right")
                Fault(line,
                      "'" + name + "': text 'align' must be \"left\", \"center\" or \"right\"");
        }
        if (v.contains("valign")) {
            const std::string a = v["valign"].is_string() ? v["valign"].get<std::string>() : "";
            if (a != "top" && a != "middle" && a != "bottom")
                Fault(KeyLine("valign", line),
                      "'" + name + "': text 'valign' must be \"top\", \"middle\" or \"bottom\"");
        }
        if (v.contains("wrap") && !v["wrap"].is_boolean())
            Fault(KeyLine("wrap", line), "'" + name + "': text 'wrap' must be true or false");
        if (v.contains("outline") &&
            (!v["outline"].is_number() || !(v["outline"].get<double>() >= 0) ||
             v["outline"].get<double>() > 100))
            Fault(KeyLine("outline", line),
                  "'" + name + "': text 'outline' must be a number from 0 to 100");
    }
    void Colour(const Json& v, const std::string& name, int line, const char* key = "colour") {
        bool ok = IsVec(v, 4);
        // The range is tested only on entries IsVec has passed as numbers, because get<double>
        // would throw on others.
        if (ok)
            for (const Json& e : v) ok = ok && e.get<double>() >= 0 && e.get<double>() <= 1;
        if (!ok) Fault(line, "'" + name + "': '" + key + "' must be 4 numbers from 0 to 1 (RGBA)");
    }
    // Names are found in file order, so each node gets its own line even
    // where names repeat under different parents.
    int FindName(const std::string& name) {
        // The quotes keep a name from being found inside a longer one: "btn" does not stop at
        // "btnPlay".
        const std::string quoted = "\"" + name + "\"";
        std::size_t at = text_.find(quoted, cursor_);
        // A node whose "name" is written after its "children" moves the cursor past them, so their
        // names are found only by starting again from the top.
        if (at == std::string::npos) at = text_.find(quoted);
        // A name written with escapes in the file differs from its parsed form and is not found;
        // the line reached so far stands in.
        if (at == std::string::npos) return cursorLine();
        cursor_ = at + quoted.size();
        return LineAt(text_, at);
    }
    int cursorLine() const { return LineAt(text_, std::min(cursor_, text_.size())); }
    // The line of a node's own key: the first after its name.
    int KeyLine(const std::string& key, int fallback) const {
        // Quoted like the names, so "size" is not found inside "fontSize". A key that does not
        // turn up gives the caller's line.
        const std::size_t at = text_.find("\"" + key + "\"", nodeAt_);
        return at == std::string::npos ? fallback : LineAt(text_, at);
    }
    void Fault(int line, const std::string& what) {
        out_.faults.push_back(file_ + ":" + std::to_string(line) + ": " + what);
    }

    std::string file_, text_;
    Parsed& out_;
    std::size_t cursor_ = 0;
    std::size_t nodeAt_ = 0;
};

// Reads one screen file and hands back its document, nodes and faults together. An unreadable file
// or broken JSON becomes a single fault with no nodes, so callers look at `faults` before they use
// the rest.
Parsed Parse(const std::filesystem::path& contentDir, const char* file) {
    Parsed parsed;
    const std::string name = std::string("ui/") + file;
    // A content folder of balance variants need not copy the screens: a
    // screen it lacks is the shipped one.
    std::filesystem::path path = contentDir / "ui" / file;
    // The error_code form does not throw: a folder that cannot be looked into counts as lacking
    // the screen, and the shipped one is read.
    if (std::error_code ec; !std::filesystem::exists(path, ec))
        path = GameFolders::ShippedContentDir() / "ui" / file;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        parsed.faults.push_back(name + ": cannot be read");
        return parsed;
    }
    std::string text((std::istreambuf_iterator<char>(in)), {});
    try {
        parsed.json = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // The exception counts bytes from 1 and the text from 0, so byte 58 is offset 57. A count
        // of 0 stays 0, and the end of the text is the upper limit.
        parsed.faults.push_back(
            name + ":" +
            std::to_string(
                LineAt(text, std::min<std::size_t>(e.byte ? e.byte - 1 : 0, text.size()))) +
            ": not JSON (" + e.what() + ")");
        return parsed;
    }
    // A number past the double range is no parse error but a range one.
    catch (const Json::exception& e) {
        parsed.faults.push_back(name + ":1: not JSON (" + e.what() + ")");
        return parsed;
    }
    // The document must be in its final place before this, because the nodes keep pointers into
    // it. Reader adds nodes and faults to `parsed` through its reference.
    Reader(name, std::move(text), parsed).Node(parsed.json, "");
    return parsed;
}

// Whether a node's `path` answers to `name`: the whole path or its trailing
// part after a '/'. The content check and the wiring both go by this.
bool Answers(const std::string& path, const std::string& name) {
    // "root/popup/btnOk" answers to "btnOk" and "popup/btnOk", but not to "Ok": the slash in front
    // makes the match begin at a whole name.
    return path == name || (path.size() > name.size() && path.ends_with("/" + name));
}

// The nodes that answer to `path`.
std::vector<const Node*> Matches(const std::vector<Node>& nodes, const std::string& path) {
    std::vector<const Node*> found;
    for (const Node& n : nodes)
        if (Answers(n.path, path)) found.push_back(&n);
    return found;
}

// The fewest single-letter insertions, removals and replacements that turn `a` into `b`, kept in
// one row of the usual table. For "ab" and "b" the row starts as 0 1, becomes 1 1 after 'a' and 2
// 1 after 'b', so the distance is 1.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // The value up and to the left would be lost when the row is overwritten, so it is carried
        // along in `diagonal`.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// Compares what the screen wires with the nodes read: each need must match exactly one node, and
// that node must have the part its kind asks for. It runs on a file that was read without faults.
std::vector<std::string> NeedFaults(const Parsed& parsed, const ScreenFile& screen) {
    std::vector<std::string> faults;
    const std::string file = std::string("ui/") + screen.file;
    std::vector<std::string> missing;
    for (const Need& need : screen.needs) {
        // What is under a missing object is missing with it: one fault.
        const std::string head = need.name.substr(0, need.name.find('/'));
        // Works on the first part of the path and only looks back: "popup/btnOk" is passed over if
        // "popup" is itself a need, stands earlier in the list and was missing.
        if (head != need.name && std::find(missing.begin(), missing.end(), head) != missing.end())
            continue;
        const std::vector<const Node*> found = Matches(parsed.nodes, need.name);
        // The fault points at the second match, the one that made the name ambiguous.
        if (found.size() > 1) {
            faults.push_back(file + ":" + std::to_string(found[1]->line) + ": '" + need.name +
                             "' names " + std::to_string(found.size()) +
                             " objects; the screen wires one");
            continue;
        }
        if (found.empty()) {
            missing.push_back(need.name);
            // A near name is most likely the misspelling: point at it.
            const std::string want = need.name;
            // Without a slash rfind gives npos, and adding 1 wraps it to 0, so the whole name is
            // the leaf. "popup/btnOk" gives "btnOk".
            const std::string leaf = want.substr(want.rfind('/') + 1);
            // A name the screen wires is spelt right, however near it is
            // ("btnQuality0" beside a missing "btnQuality2").
            const Node* near = nullptr;
            // One above the greatest distance accepted, so names up to 2 letters off are
            // suggested. The strict comparison below keeps the first of equally near nodes in file
            // order.
            std::size_t nearest = 3;
            for (const Node& n : parsed.nodes) {
                const std::string nleaf = n.path.substr(n.path.rfind('/') + 1);
                const std::size_t distance = EditDistance(nleaf, leaf);
                // A name that several nodes share is not offered, as a repeated name is hardly the
                // one misspelt.
                if (distance < nearest && Matches(parsed.nodes, nleaf).size() <= 1 &&
                    std::none_of(screen.needs.begin(), screen.needs.end(),
                                 [&](const Need& other) { return Answers(n.path, other.name); })) {
                    near = &n;
                    nearest = distance;
                }
            }
            if (near)
                faults.push_back(file + ":" + std::to_string(near->line) + ": '" +
                                 near->path.substr(near->path.rfind('/') + 1) +
                                 "' is no name the screen knows; did you mean '" + leaf + "'?");
            else
                faults.push_back(file + ":1: no object '" + want + "' (the screen wires it)");
            continue;
        }
        const Json& j = *found[0]->json;
        const char* lacks = nullptr;
        // The part is checked as well as the name, because the wiring expects the component
        // itself. A need of none of these three kinds asks only that the object exists.
        if (need.kind == Need::Kind::Button && !(j.contains("button") && j["button"] == true))
            lacks = "\"button\": true";
        if (need.kind == Need::Kind::Image && !j.contains("image")) lacks = "an \"image\"";
        if (need.kind == Need::Kind::Text && !j.contains("text")) lacks = "a \"text\"";
        if (lacks)
            faults.push_back(file + ":" + std::to_string(found[0]->line) + ": '" + need.name +
                             "' needs " + lacks + " (the screen wires it as one)");
    }
    return faults;
}

// Absent settings arrive here as null, which IsVec refuses, so the fallback also serves as each
// setting's default.
glm::vec2 Vec2(const Json& v, glm::vec2 fallback) {
    return IsVec(v, 2) ? glm::vec2(v[0].get<float>(), v[1].get<float>()) : fallback;
}
glm::vec4 Vec4(const Json& v, glm::vec4 fallback) {
    return IsVec(v, 4) ? glm::vec4(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                                   v[3].get<float>())
                       : fallback;
}

// Where a node stands in its parent, from its rectangle settings.
void Place(const Json& j, engine::GameObject* o) {
    // With "fill", the object stretches over its parent, and anchor, anchorMax, pivot and size are
    // not read. Otherwise a bare node is a 100 by 100 rectangle at the parent's centre.
    engine::RectTransform* r = engine::RectOf(o);
    if (j.contains("fill")) {
        r->Stretch(j["fill"].get<float>());
        r->anchoredPosition = Vec2(j.value("position", Json()), {0, 0});
    } else {
        const glm::vec2 anchor = Vec2(j.value("anchor", Json()), kCentre);
        r->Anchor(anchor, Vec2(j.value("position", Json()), {0, 0}),
                  Vec2(j.value("size", Json()), {100, 100}));
        // Set after Anchor so that the file's value has the last word. Anchor [0, 1] with
        // anchorMax [1, 1] spans the parent from x 0 to x 1, while the pivot stays at [0, 1]
        // unless given.
        r->anchorMax = Vec2(j.value("anchorMax", Json()), anchor);
        r->pivot = Vec2(j.value("pivot", Json()), anchor);
    }
    o->transform()->localScale = glm::vec3(j.value("scale", 1.0f));
}

void DressImage(engine::Image* img, const Json& v) {
    const std::string sprite = v.value("sprite", std::string());
    const bool sliced = v.value("sliced", false);
    // An absent sprite is assigned as an empty reference, not skipped, so that taking "sprite" out
    // of the file also clears it from a running object.
    img->sprite = sprite.empty() ? engine::SpriteRef() : engine::SpriteLibrary::Get(sprite);
    img->color = Vec4(v.value("colour", Json()), kWhite);
    // "filled" wins when a node asks for both, since an image has one type.
    img->type = v.value("filled", false) ? engine::Image::Type::Filled
                : sliced                 ? engine::Image::Type::Sliced
                                         : engine::Image::Type::Simple;
    // A sliced panel stretches; a picture keeps its shape unless told.
    img->preserveAspect = v.value("preserveAspect", !sliced);
    // Without "hitSize" the present value stays, so a button whose image is dressed again on a
    // reload keeps the press area MakeButton gave it.
    img->minimumHitSize = Vec2(v.value("hitSize", Json()), img->minimumHitSize);
    // Off for what only decorates, so it never takes a press meant for a neighbour.
    img->raycastTarget = v.value("raycastTarget", true);
    // The amount is read only for a filled image, and without one it is shown full.
    if (v.value("filled", false)) img->SetFillAmount(v.value("fillAmount", 1.0f));
}

// Sets every text property it knows, using the default where the file is silent, so the same call
// serves a new object and an edited one.
void DressText(engine::Text* t, const Json& v) {
    const std::string align = v.value("align", std::string("center"));
    const std::string valign = v.value("valign", std::string("middle"));
    const int size = v.value("size", 40);
    t->text = v.value("text", std::string());
    t->fontSize = size;
    t->color = Vec4(v.value("colour", Json()), kWhite);
    t->alignment = align == "left"    ? engine::Text::HAlign::Left
                   : align == "right" ? engine::Text::HAlign::Right
                                      : engine::Text::HAlign::Center;
    t->verticalAlignment = valign == "top"      ? engine::Text::VAlign::Top
                           : valign == "bottom" ? engine::Text::VAlign::Bottom
                                                : engine::Text::VAlign::Middle;
    t->wrap = v.value("wrap", false);
    // The same share of the size as Label uses: the default size 40 gives an outline of about 2.86
    // units.
    t->outlineWidth = v.value("outline", static_cast<float>(size) / 14.0f);
    t->outlineColor = Vec4(v.value("outlineColour", Json()), kShadow);
}

// Reads the end point from the object's rectangle, so Place has to run first.
void DressSlide(AnimUIMove* slide, const Json& j, engine::GameObject* o) {
    // It slides to where the object stands.
    slide->posFrom = Vec2(j["slideIn"], {0, 0});
    slide->posTo = engine::RectOf(o)->anchoredPosition;
    slide->timeMove = j.value("slideSeconds", 0.4f);
}

void DressMove(AnimUIMove* move, const Json& m) {
    move->posFrom = Vec2(m["from"], {0, 0});
    move->posTo = Vec2(m["to"], {0, 0});
    move->isNotAuto = !m.value("auto", true);
}

// Makes the object for `j` and, through recursion, those below it. Each object joins `named`
// before its children do, which gives the depth-first file order that Walk repeats; a reload pairs
// objects with nodes by that index.
engine::GameObject* BuildNode(const Json& j, engine::Transform* parent, const std::string& path,
                              std::vector<std::pair<std::string, engine::GameObject*>>& named,
                              std::vector<PopIn>& popIns) {
    engine::GameObject* o = engine::CreateUIObject(j["name"].get<std::string>(), parent);
    Place(j, o);
    named.emplace_back(path, o);
    engine::Image* img = nullptr;
    if (j.contains("image")) {
        img = o->AddComponent<engine::Image>();
        DressImage(img, j["image"]);
    }
    if (j.contains("text")) DressText(o->AddComponent<engine::Text>(), j["text"]);
    // Has to follow the image, whose press area MakeButton widens. `img` is still null for a
    // button without one.
    if (j.value("button", false)) MakeButton(o, img);
    if (j.value("pressAndHold", false)) o->AddComponent<CheckPressAndHold>();
    if (j.value("badge", false)) o->AddComponent<AnimNoti>();
    if (j.value("iconScale", false)) o->AddComponent<IconScale>();
    // The slide's component is added before the move's. ApplyEdits tells the two apart by this
    // order alone, taking the first for the slide and the last for the move.
    if (j.contains("slideIn")) DressSlide(o->AddComponent<AnimUIMove>(), j, o);
    if (j.contains("move")) DressMove(o->AddComponent<AnimUIMove>(), j["move"]);
    if (j.contains("bob")) {
        // Relative, so "bob" is an offset from where Place put the object. The endless yoyo takes
        // "bobSeconds" each way: at the default 0.5 a full swing lasts 1 second.
        engine::DoLocalMove(o->transform(), glm::vec3(Vec2(j["bob"], {0, 0}), 0.0f),
                            j.value("bobSeconds", 0.5f))
            .SetRelative()
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::InOutSine);
    }
    // Only noted here; the animation starts when the event given to Layout::PopInOn is raised.
    if (j.contains("popIn"))
        popIns.push_back({o->transform(), j["popIn"].get<float>(), j.value("popSeconds", 0.4f)});
    if (j.contains("children"))
        for (const Json& child : j["children"])
            BuildNode(child, o->transform(), path + "/" + child["name"].get<std::string>(), named,
                      popIns);
    // Done last, once the object has its components and children.
    if (!j.value("active", true)) o->SetActive(false);
    return o;
}

// ---- a reload of the screens on show ------------------------------------------

// A screen as built: its file's text as last put on screen and the object of
// each node, in the order of the file's nodes, with whether a reload made it
// (the builder's objects are wired; a reload's are decoration).
struct BuiltScreen {
    ScreenFile screen;
    Json json;
    // Entry i belongs to node i of `json`, and the root is entry 0. An entry can turn empty when
    // the game destroys its object, so it is tested before use.
    std::vector<engine::Ref<engine::GameObject>> objects;
    std::vector<bool> added;
};

using Nodes = std::vector<std::pair<std::string, const Json*>>;

std::vector<BuiltScreen>& Built() {
    // One list for the whole program, shared by Layout::Build, which adds to it, and ApplyLayouts,
    // which goes through it.
    static std::vector<BuiltScreen> built;
    return built;
}

// The nodes of a file depth first, in file order, as the builder makes them.
void Walk(const Json& j, const std::string& parentPath, Nodes& out) {
    // Expects a document that Reader has passed: names are read without a check. The pointers it
    // hands out last only as long as `j` stays in place.
    const std::string path = parentPath.empty() ? j["name"].get<std::string>()
                                                : parentPath + "/" + j["name"].get<std::string>();
    out.emplace_back(path, &j);
    if (j.contains("children"))
        for (const Json& child : j["children"]) Walk(child, path, out);
}

// The parts a node's object has and the motions set up once when it is
// built: what an edit of a running object cannot change.
std::string Shape(const Json& j) {
    // A node with an image and "button": true gives "01000", then "1000", then four times "null".
    // Two versions of a node with equal strings can share one object; a difference means it has to
    // be built anew.
    std::string shape;
    for (const char* key : {"fill", "image", "text", "slideIn", "move"})
        shape += j.contains(key) ? '1' : '0';
    for (const char* key : {"button", "pressAndHold", "badge", "iconScale"})
        shape += j.value(key, false) ? '1' : '0';
    // The values themselves go in, not just their presence, because a running bob or a wired
    // entrance is not set up again. Another "bobSeconds" therefore makes another shape.
    for (const char* key : {"bob", "bobSeconds", "popIn", "popSeconds"})
        shape += j.value(key, Json()).dump();
    return shape;
}

// "root/popup/btnOk" gives "root/popup". The root has no slash and gives an empty path, which
// PutOnScreen takes as a parent that is kept.
std::string ParentOf(const std::string& path) {
    const std::size_t at = path.rfind('/');
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

// The settings that differ between two versions of one node, put on its
// object; what the game changed since and the file did not stays.
void ApplyEdits(const Json& was, const Json& now, engine::GameObject* o) {
    // An absent key reads as null on both sides, so adding or removing a setting counts as an edit
    // too.
    auto edited = [&](const char* key) { return was.value(key, Json()) != now.value(key, Json()); };
    // Both versions have the same Shape, so a node with "slideIn" or "move" already has the
    // component for it and front and back are not asked of an empty list. With only one of the
    // two, both calls give the same component.
    const std::vector<AnimUIMove*> moves = o->GetComponents<AnimUIMove>();
    AnimUIMove* slide = now.contains("slideIn") ? moves.front() : nullptr;
    AnimUIMove* move = now.contains("move") ? moves.back() : nullptr;
    bool placed = false;
    for (const char* key : {"anchor", "anchorMax", "pivot", "position", "size", "fill", "scale"})
        placed = placed || edited(key);
    if (placed) {
        // A scale the game gave the object (a hidden cover, a popup mid-pop)
        // is the game's unless the file's own scale changed.
        const glm::vec3 scale = o->transform()->localScale;
        // Place writes the file's scale along with the rest. A popup at 0.3 in mid-pop would jump
        // to 1 when only its position was edited, so the scale noted above is put back.
        Place(now, o);
        if (!edited("scale")) o->transform()->localScale = scale;
    }
    // The slide ends where the object stands, so a change of place has to renew its end point even
    // if no slide setting changed.
    if (slide && (placed || edited("slideIn") || edited("slideSeconds"))) DressSlide(slide, now, o);
    if (move && edited("move")) DressMove(move, now["move"]);
    // The image settings are compared and dressed as one block: a new colour alone also puts back
    // the file's sprite. Equal shapes mean that both versions have an image if either does.
    if (edited("image")) DressImage(o->GetComponent<engine::Image>(), now["image"]);
    if (edited("text")) DressText(o->GetComponent<engine::Text>(), now["text"]);
    if (edited("active")) o->SetActive(now.value("active", true));
}

}  // namespace

std::vector<std::string> CheckScreen(const std::filesystem::path& contentDir,
                                     const ScreenFile& screen) {
    Parsed parsed = Parse(contentDir, screen.file);
    // Needs are compared only with a file that was read without faults, as a name missing from a
    // half-read one may just be the result of another fault.
    if (!parsed.faults.empty() || parsed.nodes.empty()) return parsed.faults;
    return NeedFaults(parsed, screen);
}

Layout Layout::Build(const std::filesystem::path& contentDir, const ScreenFile& screen,
                     engine::Transform* parent) {
    Layout layout;
    // With any fault nothing is built and the screen is not kept for reloads; the caller gets the
    // layout as it was constructed.
    Parsed parsed = Parse(contentDir, screen.file);
    if (!parsed.faults.empty() || parsed.nodes.empty() || !NeedFaults(parsed, screen).empty())
        return layout;
    layout.root_ = BuildNode(parsed.json, parent, parsed.json["name"].get<std::string>(),
                             layout.named_, layout.popIns_);
    // Kept for a reload while the game runs; screens since destroyed drop out.
    std::vector<BuiltScreen>& built = Built();
    std::erase_if(built, [](const BuiltScreen& b) { return !b.objects.front(); });
    // The document is moved only now, after BuildNode has read it and NeedFaults has used the
    // nodes that point into it.
    BuiltScreen& kept = built.emplace_back(BuiltScreen{screen, std::move(parsed.json), {}, {}});
    // `named_` is in file order, which is the order `objects` has to keep to match Walk. Nothing
    // here came from a reload, so `added` starts all false.
    for (const auto& [path, object] : layout.named_) kept.objects.emplace_back(object);
    kept.added.assign(kept.objects.size(), false);
    return layout;
}

void Layout::PopInOn(engine::UIEvent& show) const {
    for (const PopIn& pop : popIns_)
        show.AddListener([pop] {
            // Hidden at once rather than after the delay, so the object does not show at full size
            // while it waits. With a delay of 0.2 and 0.4 seconds it is full size 0.6 seconds
            // after the show.
            pop.transform->localScale = glm::vec3(0.0f);
            engine::DoScale(pop.transform, 1.0f, pop.seconds)
                .SetDelay(pop.delay)
                .SetEase(engine::Ease::OutBack);
        });
}

engine::GameObject* Layout::Find(const std::string& name) const {
    engine::GameObject* found = nullptr;
    for (const auto& [path, object] : named_)
        if (Answers(path, name)) {
            // An ambiguous name gives null just like an unknown one, so the search cannot stop at
            // its first match. A longer path, such as "popup/btnClose", can tell two nodes apart.
            if (found) return nullptr;
            found = object;
        }
    return found;
}

namespace {

// Puts a new version of a screen's file on its running objects: kept objects
// (same place in the tree, same parts) take the edits, objects new in the
// file are built, and objects a reload made that the file no longer has go.
// False, with nothing changed, when that would take an object the builder
// made (the wiring holds on to it) or change the order the builder's objects
// are drawn in: the screen then waits for a restart.
bool PutOnScreen(BuiltScreen& b, const Nodes& was, const Nodes& now) {
    std::map<std::string, std::size_t> oldAt, newAt;
    // Siblings of one name share a path and the later index stays here. If the builder made them,
    // the earlier one then counts as gone and the reload is refused.
    for (std::size_t i = 0; i < was.size(); ++i) oldAt[was[i].first] = i;
    // A node is kept when its parent is and the old file has it with the same parts.
    std::vector<std::optional<std::size_t>> match(now.size());
    std::vector<bool> keptOld(was.size(), false);
    // Depth-first order puts a parent before its children, so its match is already decided when
    // they ask. The count keeps the lookup from adding an entry for an unknown path.
    auto kept = [&](const std::string& path) {
        return path.empty() || (newAt.count(path) && match[newAt[path]].has_value());
    };
    for (std::size_t k = 0; k < now.size(); ++k) {
        const std::string& path = now[k].first;
        newAt[path] = k;
        const auto old = oldAt.find(path);
        // A node whose shape changed gets no match, and so neither does anything below it: the
        // whole branch counts as new.
        if (kept(ParentOf(path)) && old != oldAt.end() &&
            Shape(*was[old->second].second) == Shape(*now[k].second)) {
            match[k] = old->second;
            keptOld[old->second] = true;
        }
    }
    std::vector<std::size_t> order;  // the builder's objects, in the new file's order
    for (const std::optional<std::size_t>& m : match)
        if (m && !b.added[*m]) order.push_back(*m);
    // Both refusals stand before the first change to a running object, which is what leaves the
    // screen whole when the answer is false.
    for (std::size_t i = 0; i < was.size(); ++i)
        if (!keptOld[i] && !b.added[i]) return false;
    // Old indices must still rise. If the file now puts node 3 before node 2, `order` is 0 1 3 2
    // and the reload is refused. Objects made by a reload are left out and may move.
    if (!std::is_sorted(order.begin(), order.end())) return false;

    // What a reload made and the file no longer has (a child goes with its parent).
    for (std::size_t i = 0; i < was.size(); ++i) {
        const auto parent = oldAt.find(ParentOf(was[i].first));
        // Only the top of a removed branch is destroyed here. The check above has ruled out the
        // builder's objects, so what goes was made by a reload.
        if (!keptOld[i] && parent != oldAt.end() && keptOld[parent->second])
            if (engine::GameObject* o = b.objects[i].get()) engine::Destroy(o);
    }
    std::vector<engine::Ref<engine::GameObject>> objects(now.size());
    // Starts as true for the new nodes; the loop below gives matched ones their old mark back.
    std::vector<bool> added(now.size(), true);
    for (std::size_t k = 0; k < now.size(); ++k) {
        if (!match[k]) continue;
        objects[k] = b.objects[*match[k]];
        added[k] = b.added[*match[k]];
        // The game may have destroyed a single object since. Its place in the list stays, empty,
        // so that the indices still match the nodes.
        if (engine::GameObject* o = objects[k].get())
            ApplyEdits(*was[*match[k]].second, *now[k].second, o);
    }
    // What is new, each drawn right after its sibling before it in the file.
    for (std::size_t k = 0; k < now.size(); ++k) {
        const std::string parent = ParentOf(now[k].first);
        // Only the top of a new branch passes, since its parent is kept. BuildNode makes the nodes
        // below it, and they are skipped here because their own parent has no match.
        if (match[k] || !kept(parent)) continue;
        engine::GameObject* under = objects[newAt[parent]].get();
        if (!under) continue;
        std::vector<std::pair<std::string, engine::GameObject*>> named;
        std::vector<PopIn> popIns;  // a popup wires its entrances when it is built
        engine::GameObject* o =
            BuildNode(*now[k].second, under->transform(), now[k].first, named, popIns);
        // Files the whole new branch under its node indices, so a later new sibling can find its
        // place beside it.
        for (const auto& [path, object] : named) objects[newAt[path]] = object;
        int at = 0;
        // Looks back from the node before `k` to the one after the parent: with the parent at 4
        // and `k` at 9 it tries 8 down to 5. If no living sibling turns up, `at` stays 0 and the
        // object is drawn first.
        for (std::size_t j = k; j-- > newAt[parent] + 1;)
            if (ParentOf(now[j].first) == parent && objects[j]) {
                // Asked of the running object, not counted from the file, as the two can differ
                // once objects have been destroyed.
                at = objects[j]->transform()->GetSiblingIndex() + 1;
                break;
            }
        o->transform()->SetSiblingIndex(at);
    }
    b.objects = std::move(objects);
    b.added = std::move(added);
    return true;
}

}  // namespace

// Reads the file of each screen still standing and puts its edits on the objects. Files updated go
// in `changed`, files refused in `restart`; one that has faults or is unchanged goes in neither.
Relayout ApplyLayouts(const std::filesystem::path& contentDir) {
    Relayout result;
    std::vector<BuiltScreen>& built = Built();
    std::erase_if(built, [](const BuiltScreen& b) { return !b.objects.front(); });
    for (BuiltScreen& b : built) {
        Parsed parsed = Parse(contentDir, b.screen.file);
        // The content check runs first; a file it passed reads the same.
        if (!parsed.faults.empty() || parsed.nodes.empty() || parsed.json == b.json) continue;
        const std::string file = std::string("ui/") + b.screen.file;
        // These point into `b.json` and `parsed.json`, so neither document may be moved or
        // replaced before PutOnScreen is done.
        Nodes was, now;
        Walk(b.json, "", was);
        Walk(parsed.json, "", now);
        // The stored JSON is left alone on a refusal, as it must go on describing what is on
        // screen. The same file is therefore compared, and reported, again at the next call.
        if (!PutOnScreen(b, was, now)) {
            result.restart.push_back(file);
            continue;
        }
        // From here on this version is the one the next reload is compared with, in step with the
        // objects PutOnScreen has stored.
        b.json = std::move(parsed.json);
        result.changed.push_back(file);
    }
    return result;
}

}  // namespace ui
