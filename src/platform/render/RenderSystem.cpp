#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/render/CurvedWorld.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace aero {

namespace {
std::shared_ptr<RenderBackend>& backendSlot() {
    static std::shared_ptr<RenderBackend> b;
    return b;
}
NullBackend& nullBackend() {
    static NullBackend n;
    return n;
}

// One camera's culling data, built by cullerFor. It keeps a plain pointer to the camera, so it
// must not outlive it.
struct Culler {
    const Camera* camera;
    CameraView view;
    Frustum frustum;

    bool sees(const Renderer& r, const Bounds& worldBox) const {
        return camera->seesLayer(r.gameObject().layer) &&
               frustum.intersects(RenderSystem::cullingBounds(worldBox, view));
    }
};

Culler cullerFor(const Camera& c) {
    Culler k{&c, RenderSystem::viewOf(c), {}};
    // The product takes world space straight to clip space, so the frustum can be tested against
    // world boxes without transforming them.
    k.frustum = Frustum::fromClipMatrix(k.view.viewToClip * k.view.worldToView);
    return k;
}

// Sorts like std::stable_sort (ties keep their order) without its heap buffer: through a list of
// indices, both kept between frames.
template <class T, class Less>
void sortKeepingTies(std::vector<T>& items, std::vector<T>& scratch, std::vector<std::uint32_t>& order,
                     Less less) {
    // When less holds in neither direction the original index decides, so no two entries compare
    // equal and std::sort has just one possible result. Depths 1, 0, 1 give the order 1, 0, 2.
    order.resize(items.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (less(items[a], items[b])) return true;
        if (less(items[b], items[a])) return false;
        return a < b;
    });
    scratch.clear();
    for (std::uint32_t i : order) scratch.push_back(items[i]);
    // Swapping trades the two buffers instead of freeing one, so both capacities are there for the
    // next call.
    items.swap(scratch);
}

// Each renderer's world box, worked out once per pass; false for nothing to draw.
void worldBoxes(std::vector<std::pair<bool, Bounds>>& out) {
    const auto& all = Renderer::all();
    out.resize(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) out[i].first = all[i]->worldBounds(out[i].second);
}
}  // namespace

RenderSystem& RenderSystem::ensure() {
    Engine& e = Engine::get();
    if (auto* s = e.system<RenderSystem>()) return *s;
    return *static_cast<RenderSystem*>(e.addSystem(std::make_unique<RenderSystem>()));
}

void RenderSystem::setBackend(std::shared_ptr<RenderBackend> b) {
    backendSlot() = std::move(b);
}

RenderBackend& RenderSystem::backend() {
    if (auto& b = backendSlot()) return *b;
    return nullBackend();
}

CameraView RenderSystem::viewOf(const Camera& c) {
    CameraView v;
    v.pixelRect = c.pixelRect();
    v.clearFlags = c.clearFlags;
    v.clearColor = c.backgroundColor;
    v.orthographic = c.orthographic;
    v.position = c.transform().position();
    v.rotation = glm::normalize(c.transform().rotation());
    v.worldToView = c.worldToViewMatrix();
    v.viewToClip = c.viewToClipMatrix();
    // Bend and fog stay at their CameraView defaults for orthographic cameras, which also makes
    // cullingBounds return their boxes unchanged.
    if (!c.orthographic) {
        v.bend = CurvedWorld::currentBend() * CurvedWorld::kBendUnit;
        // The active curved world's fog wins over RenderSettings, but only with an end beyond its
        // start. With start and end both 20 it falls through to the settings, which must pass the
        // same test.
        if (CurvedWorld* cw = CurvedWorld::active(); cw && cw->fogEnd > cw->fogStart) {
            v.fog = true;
            v.fogColor = cw->fogColor;
            v.fogStart = cw->fogStart;
            v.fogEnd = cw->fogEnd;
        } else if (RenderSettings::fog && RenderSettings::fogEndDistance > RenderSettings::fogStartDistance) {
            v.fog = true;
            v.fogColor = RenderSettings::fogColor;
            v.fogStart = RenderSettings::fogStartDistance;
            v.fogEnd = RenderSettings::fogEndDistance;
        }
    }
    if (Light* l = Light::main()) {
        v.hasLight = true;
        v.lightDirection = l->direction();
        v.lightColor = l->color * l->intensity;
    }
    v.ambient = RenderSettings::ambientLight;
    return v;
}

void RenderSystem::camerasInDrawOrder(std::vector<Camera*>& cams) {
    static std::vector<Camera*> scratch;
    static std::vector<std::uint32_t> order;
    cams.assign(Camera::allCameras().begin(), Camera::allCameras().end());
    sortKeepingTies(cams, scratch, order, [](Camera* a, Camera* b) { return a->depth < b->depth; });
}

Bounds RenderSystem::cullingBounds(const Bounds& b, const CameraView& view) {
    if (view.bend.x == 0.0f && view.bend.z == 0.0f) return b;
    // Each point moves along the camera's up by bend.x * x² + bend.z * z², x and z
    // its distances across and ahead of the camera; over the box x² and z² span
    // ranges, so the bent box lies between the box moved by the smallest and by
    // the largest offset.
    auto squares = [&](const Vec3& axis) {
        // c is the box centre's signed distance from the camera along the axis and r the box's
        // reach to either side of it.
        const float c = glm::dot(b.center - view.position, axis);
        const float r = glm::dot(glm::abs(axis), b.extents);
        const float dmin = c - r, dmax = c + r;
        // A span that crosses zero has 0 as its smallest square, not the square of an end.
        // Distances -1 to 5 give 0 and 25; distances 3 to 7 give 9 and 49.
        const float lo = dmin <= 0.0f && dmax >= 0.0f ? 0.0f : std::min(dmin * dmin, dmax * dmax);
        return std::pair{lo, std::max(dmin * dmin, dmax * dmax)};
    };
    const auto [xlo, xhi] = squares(view.rotation * Vec3(1, 0, 0));
    const auto [zlo, zhi] = squares(view.rotation * Vec3(0, 0, 1));
    // A negative bend swaps which square gives the smaller offset, hence min and max over both
    // products. With bend.x = -0.001 and squares 9 and 49, x contributes -0.049 to lo and -0.009
    // to hi.
    const float lo =
        std::min(view.bend.x * xlo, view.bend.x * xhi) + std::min(view.bend.z * zlo, view.bend.z * zhi);
    const float hi =
        std::max(view.bend.x * xlo, view.bend.x * xhi) + std::max(view.bend.z * zlo, view.bend.z * zhi);
    const Vec3 up = view.rotation * Vec3(0, 1, 0);
    const Vec3 offLo = up * lo, offHi = up * hi;
    Bounds a = b, z = b;
    a.center += offLo;
    z.center += offHi;
    a.encapsulate(z);
    return a;
}

namespace {
std::vector<CameraFollower*>& followers() {
    static std::vector<CameraFollower*> f;
    return f;
}
const bool resetFollowers = registerStaticReset([] { followers().clear(); });
}  // namespace

void CameraFollower::join(CameraFollower* f) {
    auto& all = followers();
    if (std::find(all.begin(), all.end(), f) == all.end()) all.push_back(f);
}

void CameraFollower::leave(CameraFollower* f) {
    auto& all = followers();
    all.erase(std::remove(all.begin(), all.end(), f), all.end());
}

void RenderSystem::frameEnd() {
    // By index: a follower may leave (or another join) while it runs.
    for (std::size_t i = 0; i < followers().size(); ++i) followers()[i]->followCameras();
    const float dt = Time::deltaTime;
    const auto& all = Renderer::all();
    for (std::size_t i = 0; i < all.size(); ++i) all[i]->simulate(dt);
    updateVisibility();
    if (backend().drawsGeometry()) {
        drawPasses();  // with the boxes just worked out
    } else {
        Vec2 s = Camera::screenSize();
        backend().beginFrame(static_cast<int>(s.x), static_cast<int>(s.y));
        backend().endFrame();
    }
}

void RenderSystem::updateVisibility() {
    // Kept between frames: a frame of the game allocates nothing here.
    static std::vector<Culler> cullers;
    cullers.clear();
    // Views and frusta are built once per camera here rather than once for each renderer tested.
    for (Camera* c : Camera::allCameras()) cullers.push_back(cullerFor(*c));
    worldBoxes(boxes_);
    const auto& all = Renderer::all();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Stays false when the renderer has no box or there is no camera; the first camera that
        // sees it ends the search.
        bool seen = false;
        if (boxes_[i].first)
            for (auto& k : cullers)
                if (k.sees(*all[i], boxes_[i].second)) {
                    seen = true;
                    break;
                }
        all[i]->visible_ = seen;
    }
}

void RenderSystem::draw() {
    // Fresh boxes are needed because objects may have moved since the last frameEnd. Neither
    // simulate nor visible_ is touched on this path.
    worldBoxes(boxes_);
    drawPasses();
}

void RenderSystem::drawPasses() {
    RenderBackend& be = backend();
    const Vec2 s = Camera::screenSize();
    be.beginFrame(static_cast<int>(s.x), static_cast<int>(s.y));
    // Carries the two sort keys that DrawItem lacks, the material's queue and the renderer's
    // enable order.
    struct Sorted {
        DrawItem item;
        int queue;
        std::uint64_t order;
    };
    static std::vector<Sorted> sorted;  // kept between frames, like the item lists
    camerasInDrawOrder(cameras_);
    for (Camera* cam : cameras_) {
        const Culler k = cullerFor(*cam);
        const Vec3 fwd = k.view.rotation * Vec3(0, 0, 1);
        opaque_.clear();
        transparent_.clear();
        sorted.clear();
        const auto& all = Renderer::all();
        for (std::size_t i = 0; i < all.size(); ++i) {
            Renderer* r = all[i];
            const Bounds& box = boxes_[i].second;
            if (!boxes_[i].first || !k.sees(*r, box)) continue;
            DrawItem it;
            // Geometry may be rebuilt for each view in a mesh the renderer reuses, as trails do.
            // The item holds only a pointer to it, so drawCamera has to consume the lists before
            // the next camera's turn.
            it.mesh = r->geometry(k.view, it.model);
            if (!it.mesh || it.mesh->triangleCount() == 0) continue;
            it.material = &r->drawMaterial();
            it.sortingOrder = r->sortingOrder;
            // Orthographic views sort by depth along the view direction, perspective ones by
            // straight distance. A box centre 3 across and 4 ahead counts as 4 in the first case
            // and 5 in the second.
            it.distance = k.view.orthographic ? glm::dot(box.center - k.view.position, fwd)
                                              : glm::length(box.center - k.view.position);
            if (it.material->transparent)
                sorted.push_back({it, it.material->renderQueue, r->live_.enableOrder});
            else
                opaque_.push_back(it);
        }
        // Sorting order outranks the queue, and the queue outranks distance. Enable order settles
        // the remaining ties, since a renderer's place in the registry can change when another one
        // is removed.
        std::sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) {
            if (a.item.sortingOrder != b.item.sortingOrder) return a.item.sortingOrder < b.item.sortingOrder;
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.item.distance != b.item.distance) return a.item.distance > b.item.distance;
            return a.order < b.order;
        });
        for (auto& x : sorted) transparent_.push_back(x.item);
        // Opaque things nearest first: the depth test then rejects what they hide before it is shaded.
        sortKeepingTies(opaque_, scratch_, order_, [](const DrawItem& a, const DrawItem& b) {
            if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
            return a.distance < b.distance;
        });
        be.drawCamera(k.view, opaque_, transparent_);
    }
    be.endFrame();
}

}  // namespace aero
