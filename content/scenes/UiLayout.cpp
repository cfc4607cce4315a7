#include "content/scenes/UiLayout.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "content/scenes/UiKit.h"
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
    const Json* json;
    std::string path;  // names from the root, '/' between
    int line;
};

struct Parsed {
    Json json;
    std::vector<Node> nodes;  // depth first, in file order
    std::vector<std::string> faults;
};

bool SpriteExists(const std::string& sprite) {
    return engine::SpriteLibrary::Exists(GameFolders::AssetDir() / "sprites", sprite);
}

const char* const kKeys[] = {"name",       "anchor",       "pivot",        "position", "size",
                             "fill",       "image",        "text",         "button",   "slideIn",
                             "move",       "active",       "pressAndHold", "badge",    "children",
                             "iconScale",  "slideSeconds", "anchorMax",    "scale",    "popIn",
                             "popSeconds", "bob",          "bobSeconds"};

bool IsVec(const Json& v, std::size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    return std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); });
}

class Reader {
public:
    Reader(std::string file, std::string text, Parsed& out)
        : file_(std::move(file)), text_(std::move(text)), out_(out) {}

    void Node(const Json& j, const std::string& parentPath) {
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string() ||
            j["name"].get<std::string>().empty()) {
            Fault(cursorLine(), "an object needs a \"name\"");
            return;
        }
        const std::string name = j["name"].get<std::string>();
        const int line = FindName(name);
        nodeAt_ = cursor_;
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        out_.nodes.push_back({&j, path, line});
        for (const auto& [key, value] : j.items()) {
            if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
                Fault(KeyLine(key, line),
                      "'" + name + "': '" + key + "' is no setting of a screen object");
        }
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
        if (ok)
            for (const Json& e : v) ok = ok && e.get<double>() >= 0 && e.get<double>() <= 1;
        if (!ok) Fault(line, "'" + name + "': '" + key + "' must be 4 numbers from 0 to 1 (RGBA)");
    }
    // Names are found in file order, so each node gets its own line even
    // where names repeat under different parents.
    int FindName(const std::string& name) {
        const std::string quoted = "\"" + name + "\"";
        std::size_t at = text_.find(quoted, cursor_);
        if (at == std::string::npos) at = text_.find(quoted);
        if (at == std::string::npos) return cursorLine();
        cursor_ = at + quoted.size();
        return LineAt(text_, at);
    }
    int cursorLine() const { return LineAt(text_, std::min(cursor_, text_.size())); }
    // The line of a node's own key: the first after its name.
    int KeyLine(const std::string& key, int fallback) const {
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

Parsed Parse(const std::filesystem::path& contentDir, const char* file) {
    Parsed parsed;
    const std::string name = std::string("ui/") + file;
    // A content folder of balance variants need not copy the screens: a
    // screen it lacks is the shipped one.
    std::filesystem::path path = contentDir / "ui" / file;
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
    Reader(name, std::move(text), parsed).Node(parsed.json, "");
    return parsed;
}

// Whether a node's `path` answers to `name`: the whole path or its trailing
// part after a '/'. The content check and the wiring both go by this.
bool Answers(const std::string& path, const std::string& name) {
    return path == name || (path.size() > name.size() && path.ends_with("/" + name));
}

// The nodes that answer to `path`.
std::vector<const Node*> Matches(const std::vector<Node>& nodes, const std::string& path) {
    std::vector<const Node*> found;
    for (const Node& n : nodes)
        if (Answers(n.path, path)) found.push_back(&n);
    return found;
}

std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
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

std::vector<std::string> NeedFaults(const Parsed& parsed, const ScreenFile& screen) {
    std::vector<std::string> faults;
    const std::string file = std::string("ui/") + screen.file;
    std::vector<std::string> missing;
    for (const Need& need : screen.needs) {
        // What is under a missing object is missing with it: one fault.
        const std::string head = need.name.substr(0, need.name.find('/'));
        if (head != need.name && std::find(missing.begin(), missing.end(), head) != missing.end())
            continue;
        const std::vector<const Node*> found = Matches(parsed.nodes, need.name);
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
            const std::string leaf = want.substr(want.rfind('/') + 1);
            const Node* near = nullptr;
            for (const Node& n : parsed.nodes) {
                const std::string nleaf = n.path.substr(n.path.rfind('/') + 1);
                if (EditDistance(nleaf, leaf) <= 2 && Matches(parsed.nodes, nleaf).size() <= 1) {
                    near = &n;
                    break;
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

glm::vec2 Vec2(const Json& v, glm::vec2 fallback) {
    return IsVec(v, 2) ? glm::vec2(v[0].get<float>(), v[1].get<float>()) : fallback;
}
glm::vec4 Vec4(const Json& v, glm::vec4 fallback) {
    return IsVec(v, 4) ? glm::vec4(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                                   v[3].get<float>())
                       : fallback;
}

engine::GameObject* BuildNode(const Json& j, engine::Transform* parent, const std::string& path,
                              std::vector<std::pair<std::string, engine::GameObject*>>& named,
                              std::vector<PopIn>& popIns) {
    const std::string name = j["name"].get<std::string>();
    engine::GameObject* o = nullptr;
    if (j.contains("fill")) {
        o = Fill(name, parent, j["fill"].get<float>());
        engine::RectOf(o)->anchoredPosition = Vec2(j.value("position", Json()), {0, 0});
    } else {
        const glm::vec2 anchor = Vec2(j.value("anchor", Json()), kCentre);
        o = Rect(name, parent, anchor, Vec2(j.value("position", Json()), {0, 0}),
                 Vec2(j.value("size", Json()), {100, 100}));
        engine::RectTransform* rect = engine::RectOf(o);
        rect->anchorMax = Vec2(j.value("anchorMax", Json()), anchor);
        rect->pivot = Vec2(j.value("pivot", Json()), anchor);
    }
    if (j.contains("scale")) o->transform()->localScale = glm::vec3(j["scale"].get<float>());
    named.emplace_back(path, o);
    engine::Image* img = nullptr;
    if (j.contains("image")) {
        const Json& v = j["image"];
        const std::string sprite = v.value("sprite", std::string());
        const glm::vec4 colour = Vec4(v.value("colour", Json()), kWhite);
        img = v.value("sliced", false) ? Sliced(o, sprite, colour) : ui::Image(o, sprite, colour);
        if (v.contains("preserveAspect")) img->preserveAspect = v["preserveAspect"].get<bool>();
        img->minimumHitSize = Vec2(v.value("hitSize", Json()), img->minimumHitSize);
        // Off for what only decorates, so it never takes a press meant for a neighbour.
        img->raycastTarget = v.value("raycastTarget", true);
        if (v.value("filled", false)) {
            img->type = engine::Image::Type::Filled;
            img->SetFillAmount(v.value("fillAmount", 1.0f));
        }
    }
    if (j.contains("text")) {
        const Json& v = j["text"];
        const std::string align = v.value("align", std::string("center"));
        engine::Text* text = Label(o, v.value("text", std::string()), v.value("size", 40),
                                   Vec4(v.value("colour", Json()), kWhite),
                                   align == "left"    ? engine::Text::HAlign::Left
                                   : align == "right" ? engine::Text::HAlign::Right
                                                      : engine::Text::HAlign::Center);
        const std::string valign = v.value("valign", std::string("middle"));
        text->verticalAlignment = valign == "top"      ? engine::Text::VAlign::Top
                                  : valign == "bottom" ? engine::Text::VAlign::Bottom
                                                       : engine::Text::VAlign::Middle;
        text->wrap = v.value("wrap", false);
        if (v.contains("outline")) text->outlineWidth = v["outline"].get<float>();
        text->outlineColor = Vec4(v.value("outlineColour", Json()), text->outlineColor);
    }
    if (j.value("button", false)) MakeButton(o, img);
    if (j.value("pressAndHold", false)) o->AddComponent<CheckPressAndHold>();
    if (j.value("badge", false)) o->AddComponent<AnimNoti>();
    if (j.value("iconScale", false)) o->AddComponent<IconScale>();
    if (j.contains("slideIn")) {
        AnimUIMove* slide = SlideIn(o, Vec2(j["slideIn"], {0, 0}));
        if (j.contains("slideSeconds")) slide->timeMove = j["slideSeconds"].get<float>();
    }
    if (j.contains("move")) {
        auto* move = o->AddComponent<AnimUIMove>();
        move->posFrom = Vec2(j["move"]["from"], {0, 0});
        move->posTo = Vec2(j["move"]["to"], {0, 0});
        move->isNotAuto = !j["move"].value("auto", true);
    }
    if (j.contains("bob")) {
        engine::DoLocalMove(o->transform(), glm::vec3(Vec2(j["bob"], {0, 0}), 0.0f),
                            j.value("bobSeconds", 0.5f))
            .SetRelative()
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::InOutSine);
    }
    if (j.contains("popIn"))
        popIns.push_back({o->transform(), j["popIn"].get<float>(), j.value("popSeconds", 0.4f)});
    if (j.contains("children"))
        for (const Json& child : j["children"])
            BuildNode(child, o->transform(), path + "/" + child["name"].get<std::string>(), named,
                      popIns);
    if (!j.value("active", true)) o->SetActive(false);
    return o;
}

}  // namespace

std::vector<std::string> CheckScreen(const std::filesystem::path& contentDir,
                                     const ScreenFile& screen) {
    Parsed parsed = Parse(contentDir, screen.file);
    if (!parsed.faults.empty() || parsed.nodes.empty()) return parsed.faults;
    return NeedFaults(parsed, screen);
}

Layout Layout::Build(const std::filesystem::path& contentDir, const ScreenFile& screen,
                     engine::Transform* parent) {
    Layout layout;
    Parsed parsed = Parse(contentDir, screen.file);
    if (!parsed.faults.empty() || parsed.nodes.empty() || !NeedFaults(parsed, screen).empty())
        return layout;
    layout.root_ = BuildNode(parsed.json, parent, parsed.json["name"].get<std::string>(),
                             layout.named_, layout.popIns_);
    return layout;
}

void Layout::PopInOn(engine::UIEvent& show) const {
    for (const PopIn& pop : popIns_)
        show.AddListener([pop] {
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
            if (found) return nullptr;
            found = object;
        }
    return found;
}

}  // namespace ui
