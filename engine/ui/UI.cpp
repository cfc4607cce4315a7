#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float CanvasScaler::ScaleFor(glm::vec2 screen) const {
    const float w = std::log2(screen.x / referenceResolution.x);
    const float h = std::log2(screen.y / referenceResolution.y);
    return std::exp2(w + (h - w) * matchWidthOrHeight);
}

RectTransform* Graphic::rectTransform() const {
    return RectOf(gameObject());
}

void Graphic::HitRect(glm::vec2& lo, glm::vec2& hi) const {
    const RectTransform* rect = rectTransform();
    lo = rect ? rect->rectMin() : glm::vec2(0.0f);
    hi = rect ? rect->rectMax() : glm::vec2(0.0f);
    const glm::vec2 grow = glm::max(minimumHitSize - (hi - lo), glm::vec2(0.0f)) * 0.5f;
    lo -= grow;
    hi += grow;
}

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

// ---- canvas groups ----------------------------------------------------------

namespace {

CanvasGroupEffect GroupsAbove(const GameObject* object) {
    CanvasGroupEffect state;
    for (const Transform* t = object->transform(); t; t = t->parent()) {
        const CanvasGroupEffect here = GroupsOn(*t->gameObject());
        state.alpha *= here.alpha;
        state.interactable = state.interactable && here.interactable;
        state.blocksRaycasts = state.blocksRaycasts && here.blocksRaycasts;
    }
    return state;
}

Canvas* CanvasOf(const GameObject* object) {
    for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
        if (auto* canvas = t->gameObject()->GetComponent<Canvas>()) return canvas;
    return nullptr;
}

}  // namespace

CanvasGroupEffect GroupsOn(const GameObject& object) {
    CanvasGroupEffect effect;
    object.ForEachComponent<CanvasGroup>([&](const CanvasGroup* group) {
        if (!group->enabled()) return;
        effect.alpha *= group->alpha;
        effect.interactable = effect.interactable && group->interactable;
        effect.blocksRaycasts = effect.blocksRaycasts && group->blocksRaycasts;
    });
    return effect;
}

void CanvasGroup::Awake() {
    if (RectTransform* rect = RectOf(gameObject())) ++rect->canvasGroups_;
}

void CanvasGroup::OnDestroy() {
    if (RectTransform* rect = RectOf(gameObject())) --rect->canvasGroups_;
}

// ---- button -----------------------------------------------------------------

bool Button::IsInteractable() const {
    return interactable && GroupsAbove(gameObject()).interactable;
}

glm::vec4 Button::CurrentTint() const {
    if (!IsInteractable()) return disabledColor;
    return pressed_ && inside_ ? pressedColor : normalColor;
}

void Button::OnPointerDown(const PointerEventData&) {
    pressed_ = true;
    inside_ = true;
}
void Button::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
}
void Button::OnPointerEnter(const PointerEventData&) {
    inside_ = true;
}
void Button::OnPointerExit(const PointerEventData&) {
    inside_ = false;
}
void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable() && isActiveAndEnabled()) onClick.Invoke();
}

// ---- canvases and layout ----------------------------------------------------

void Canvas::OnEnable() {
    live_.emplace_back(this);
}

void Canvas::OnDisable() {
    std::erase_if(live_, [this](const Ref<Canvas>& c) { return !c || c.get() == this; });
}

const std::vector<Canvas*>& Canvas::Live() {
    // A world reset frees canvases without their hooks; their refs read empty.
    std::erase_if(live_, [](const Ref<Canvas>& c) { return !c; });
    static std::vector<Canvas*> out;
    out.clear();
    for (const Ref<Canvas>& c : live_) out.push_back(c.get());
    return out;
}

void EventSystem::Canvases(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : Canvas::Live()) {
        // Only root canvases; a nested one draws with its parent.
        Transform* parent = c->transform()->parent();
        if (!CanvasOf(parent ? parent->gameObject() : nullptr)) out.push_back(c);
    }
    // A stable insertion sort: a handful of canvases, and std::stable_sort
    // would take a buffer from the heap every frame.
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && out[j]->sortingOrder < out[j - 1]->sortingOrder; --j)
            std::swap(out[j], out[j - 1]);
}

void EventSystem::LayoutAll() {
    const glm::vec2 screen = Input::screenSize;
    static std::vector<Canvas*> canvases;
    Canvases(canvases);
    float reserved = 0.0f;  // pixels
    for (Canvas* canvas : canvases) {
        if (canvas->reservedBottom <= 0.0f) continue;
        const auto* scaler = canvas->GetComponent<CanvasScaler>();
        reserved =
            std::max(reserved, canvas->reservedBottom * (scaler ? scaler->ScaleFor(screen) : 1.0f));
    }
    reserved = std::min(reserved, screen.y * 0.5f);
    // The safe area never takes more than a third of the screen on a side,
    // so a wrong setting still leaves a playable layout.
    const glm::vec4 inset = glm::clamp(Input::safeAreaInsets, glm::vec4(0.0f),
                                       glm::vec4(screen.x, screen.y, screen.x, screen.y) / 3.0f);
    for (Canvas* canvas : canvases) {
        RectTransform* rect = RectOf(canvas->gameObject());
        if (!rect) continue;
        // The canvas spans its area of the framebuffer (origin bottom left):
        // its pivot at the centre, its units scaled to pixels. A banner's
        // strip sits at the bottom of the safe area, the other canvases
        // above it.
        glm::vec2 lo(0.0f), hi = screen;
        if (canvas->keepSafeArea) {
            lo += glm::vec2(inset.x, inset.w);
            hi -= glm::vec2(inset.z, inset.y);
        }
        if (canvas->reservedBottom <= 0.0f) lo.y += reserved;
        const glm::vec2 area = glm::max(hi - lo, glm::vec2(1.0f));
        const auto* scaler = canvas->GetComponent<CanvasScaler>();
        canvas->scaleFactor = scaler ? scaler->ScaleFor(area) : 1.0f;
        const float s = canvas->scaleFactor;
        rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
        rect->anchoredPosition = {0.0f, 0.0f};
        rect->sizeDelta = area / s;
        rect->localScale = glm::vec3(s, s, 1.0f);
        rect->localRotation = glm::quat(1, 0, 0, 0);
        rect->localPosition = glm::vec3(lo + area * 0.5f, 0.0f);
        rect->LayoutRoot(area / s);
    }
}

// ---- raycasts and pointer events --------------------------------------------

namespace {

bool Contains(const Graphic* graphic, const RectTransform* rect, glm::vec2 pixel) {
    const glm::mat4 inv = glm::inverse(rect->localToWorldMatrix());
    const glm::vec4 p = inv * glm::vec4(pixel, 0.0f, 1.0f);
    glm::vec2 lo, hi;
    graphic->HitRect(lo, hi);
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

// An object's place on the screen as far as a hit test needs it: the x and
// y of its world transform (columns a and b, then the translation t), when
// no turn about x or y mixes depth into them. Built down the walk, parent
// first, so no object walks up its parents and no matrix is inverted for
// the many rectangles nowhere near the pointer.
struct Flat {
    bool known = false;
    glm::vec2 a{1.0f, 0.0f};
    glm::vec2 b{0.0f, 1.0f};
    glm::vec2 t{0.0f};
};

Flat FlatChild(const Flat& parent, const Transform* t) {
    Flat out;
    const glm::quat& q = t->localRotation;
    if (!parent.known || q.x != 0.0f || q.y != 0.0f) return out;
    // A turn about z by the quaternion (w, 0, 0, z), as the world matrix
    // casts it, then the scale.
    const float c = 1.0f - 2.0f * q.z * q.z, s = 2.0f * q.w * q.z;
    const glm::vec2 la = glm::vec2(c, s) * t->localScale.x;
    const glm::vec2 lb = glm::vec2(-s, c) * t->localScale.y;
    out.known = true;
    out.a = parent.a * la.x + parent.b * la.y;
    out.b = parent.a * lb.x + parent.b * lb.y;
    out.t = parent.a * t->localPosition.x + parent.b * t->localPosition.y + parent.t;
    return out;
}

// Whether the pixel is surely outside the graphic's hit rectangle: more than
// a pixel beyond the box around its corners, far past any rounding between
// this walk's products and the exact test's. Anything closer (or an object
// turned in depth) goes to the exact test, so the answer never changes.
bool SurelyOutside(const Flat& flat, const Graphic* graphic, glm::vec2 pixel) {
    if (!flat.known) return false;
    glm::vec2 lo, hi;
    graphic->HitRect(lo, hi);
    const glm::vec2 corners[4] = {flat.a * lo.x + flat.b * lo.y, flat.a * lo.x + flat.b * hi.y,
                                  flat.a * hi.x + flat.b * hi.y, flat.a * hi.x + flat.b * lo.y};
    glm::vec2 min = corners[0], max = corners[0];
    for (const glm::vec2& corner : corners) {
        min = glm::min(min, corner);
        max = glm::max(max, corner);
    }
    constexpr float kMargin = 1.0f;  // pixels
    const glm::vec2 p = pixel - flat.t;
    // Written so that a NaN anywhere rules nothing out.
    return p.x < min.x - kMargin || p.x > max.x + kMargin || p.y < min.y - kMargin ||
           p.y > max.y + kMargin;
}

// A group that lets touches through does so for everything under it, so
// the walk leaves such a subtree at once (a faded-out popup stays active).
void CollectHits(GameObject* object, const Flat& parent, glm::vec2 pixel, Graphic*& top) {
    if (!object->activeSelf()) return;
    if (!GroupsOn(*object).blocksRaycasts) return;
    const Flat flat = FlatChild(parent, object->transform());
    object->ForEachComponent<Graphic>([&](Graphic* g) {
        if (g->raycastTarget && g->isActiveAndEnabled())
            if (auto* rect = g->rectTransform();
                rect && !SurelyOutside(flat, g, pixel) && Contains(g, rect, pixel))
                top = g;
    });
    for (Transform* child : object->transform()->children())
        CollectHits(child->gameObject(), flat, pixel, top);
}

std::vector<const Transform*>& ParentChain() {
    static std::vector<const Transform*> chain;
    return chain;
}

// The hit test on the layout as it stands: for callers that have just laid
// the interface out, with nothing run since that could have moved it.
Graphic* RaycastLaidOut(glm::vec2 pixel) {
    Graphic* top = nullptr;
    static std::vector<Canvas*> canvases;
    EventSystem::Canvases(canvases);
    for (Canvas* canvas : canvases) {
        // The walk starts from the canvas's own parents, as the exact test
        // does.
        Flat above;
        above.known = true;
        std::vector<const Transform*>& chain = ParentChain();
        chain.clear();
        for (const Transform* t = canvas->transform()->parent(); t; t = t->parent())
            chain.push_back(t);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) above = FlatChild(above, *it);
        CollectHits(canvas->gameObject(), above, pixel, top);
    }
    return top;
}

// As in the usual engines: the event goes to the first object from the one
// under the pointer up to the root that handles it, and there to every
// handling component.
template <class Handler>
GameObject* FindHandlerObject(GameObject* object) {
    for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled()) return t->gameObject();
    return nullptr;
}

template <class Handler, class Call>
void Execute(GameObject* object, Call call) {
    if (!object) return;
    std::vector<Handler*> handlers;
    for (auto& c : object->components())
        if (auto* h = dynamic_cast<Handler*>(c.get()); h && c->isActiveAndEnabled())
            handlers.push_back(h);
    for (Handler* h : handlers) call(h);
}

struct PointerState {
    Ref<GameObject> down;
    Ref<GameObject> click;
    Ref<GameObject> hovered;
};
PointerState pointer;

void SetHovered(GameObject* over, const PointerEventData& e) {
    GameObject* next = FindHandlerObject<IPointerEnterHandler>(over);
    if (!next) next = FindHandlerObject<IPointerExitHandler>(over);
    if (pointer.hovered.get() == next) return;
    Execute<IPointerExitHandler>(pointer.hovered.get(),
                                 [&](IPointerExitHandler* h) { h->OnPointerExit(e); });
    pointer.hovered = next;
    Execute<IPointerEnterHandler>(next, [&](IPointerEnterHandler* h) { h->OnPointerEnter(e); });
}

void ClearHovered(const PointerEventData& e) {
    Execute<IPointerExitHandler>(pointer.hovered.get(),
                                 [&](IPointerExitHandler* h) { h->OnPointerExit(e); });
    pointer.hovered.reset();
}

// Every frame: the layout follows the screen and the anchors even in runs
// that draw nothing, since effects fly to interface positions.
void HandlePointerEvents() {
    EventSystem::LayoutAll();
    // Laid out again only once a handler has run: a layout with nothing
    // changed since the last one gives the same rectangles.
    bool laidOut = true;
    for (const Input::PointerEvent& event : Input::FrameEvents()) {
        const glm::vec2 pixel{event.position.x, Input::screenSize.y - event.position.y};
        const PointerEventData data{pixel};
        if (!laidOut) EventSystem::LayoutAll();
        laidOut = false;
        Graphic* hit = RaycastLaidOut(pixel);
        GameObject* over = hit ? hit->gameObject() : nullptr;
        switch (event.kind) {
            case Input::PointerEvent::Kind::Down:
                pointer.down = FindHandlerObject<IPointerDownHandler>(over);
                pointer.click = FindHandlerObject<IPointerClickHandler>(over);
                SetHovered(over, data);
                Execute<IPointerDownHandler>(
                    pointer.down.get(), [&](IPointerDownHandler* h) { h->OnPointerDown(data); });
                break;
            case Input::PointerEvent::Kind::Move:
                if (Input::GetMouseButton(0) || pointer.down || pointer.click)
                    SetHovered(over, data);
                break;
            case Input::PointerEvent::Kind::Up: {
                Execute<IPointerUpHandler>(pointer.down.get(),
                                           [&](IPointerUpHandler* h) { h->OnPointerUp(data); });
                GameObject* click = pointer.click.get();
                if (click && FindHandlerObject<IPointerClickHandler>(over) == click)
                    Execute<IPointerClickHandler>(
                        click, [&](IPointerClickHandler* h) { h->OnPointerClick(data); });
                pointer.down.reset();
                pointer.click.reset();
                ClearHovered(data);
                break;
            }
        }
    }
    // A held pointer that stays still follows what comes and goes under it,
    // as it does when it moves: a popup that opens over a held repeat button
    // ends the hold instead of buying on behind the popup.
    if (Input::GetMouseButton(0) || pointer.down || pointer.click) {
        const glm::vec2 p = Input::mousePosition();
        const glm::vec2 pixel{p.x, Input::screenSize.y - p.y};
        if (!laidOut) EventSystem::LayoutAll();
        Graphic* hit = RaycastLaidOut(pixel);
        SetHovered(hit ? hit->gameObject() : nullptr, PointerEventData{pixel});
    }
}

}  // namespace

Graphic* EventSystem::Raycast(glm::vec2 pixel) {
    LayoutAll();
    return RaycastLaidOut(pixel);
}

bool EventSystem::IsPointerOverUI() {
    const glm::vec2 p = Input::mousePosition();
    return Raycast({p.x, Input::screenSize.y - p.y}) != nullptr;
}

std::optional<glm::vec2> EventSystem::ScreenPointOf(GameObject* object) {
    RectTransform* rect = RectOf(object);
    if (!rect || !CanvasOf(object)) return std::nullopt;
    LayoutAll();
    // The layout leaves hidden subtrees as they were: the one this object
    // lies in is brought up to date from its topmost hidden parent.
    RectTransform* hidden = nullptr;
    for (Transform* t = rect->parent(); t; t = t->parent())
        if (t->isRectTransform() && static_cast<RectTransform*>(t)->HidesSubtree())
            hidden = static_cast<RectTransform*>(t);
    if (hidden) hidden->LayoutHidden();
    glm::vec3 corners[4];
    rect->WorldCorners(corners);
    const glm::vec3 centre = (corners[0] + corners[2]) * 0.5f;
    return glm::vec2(centre.x, Input::screenSize.y - centre.y);
}

bool EventSystem::CentreReaches(GameObject* object) {
    const auto centre = ScreenPointOf(object);  // lays the interface out
    if (!centre) return false;
    Graphic* hit = RaycastLaidOut({centre->x, Input::screenSize.y - centre->y});
    for (Transform* t = hit ? hit->gameObject()->transform() : nullptr; t; t = t->parent())
        if (t == object->transform()) return true;
    return false;
}

namespace {

std::optional<FrameSystem>& PointerStep() {
    static std::optional<FrameSystem> step;
    return step;
}

}  // namespace

void EventSystem::Install() {
    pointer = PointerState();
    PointerStep().reset();
    PointerStep().emplace(FramePhase::Pointer, HandlePointerEvents);
}

void EventSystem::Uninstall() {
    PointerStep().reset();
    pointer = PointerState();
}

}  // namespace engine
