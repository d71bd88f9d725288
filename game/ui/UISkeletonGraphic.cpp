/*
 * Shows an animated animal inside the UI. ShowAnimal takes the species' skeleton from a cache,
 * dresses it by the animal's DNA where the species calls for it and starts the idle animation;
 * Update then moves the pose on, and Draw turns each visible attachment into a sprite. Skeleton
 * data is shared between elements, while skeleton_ and state_ belong to one element and are set
 * and cleared together, so testing either covers both. After a pose change UpdateWorldTransform
 * must run, because Draw reads the bones' world values.
 */
#include "game/ui/UISkeletonGraphic.hpp"

#include "engine/anim/SkeletonData.hpp"
#include "engine/anim/SkeletonJson.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Renderer.hpp"
#include "records/tables/AnimalSkinType.hpp"
#include "records/tables/AnimalSlotType.hpp"
#include "game/tables/TableController.hpp"

#include <cmath>
#include <map>
#include <string>
#include <numbers>

namespace atl::game {

// Both members are cleared before the null test, so passing null empties the element. The skeleton
// takes a copy of the pointer and the state the moved original; swapping those two steps would
// hand the skeleton a null.
void UISkeletonGraphic::SetSkeletonData(std::shared_ptr<const engine::SkeletonData> data) {
    skeleton_.reset();
    state_.reset();
    if (!data) return;
    skeleton_.emplace(data);
    state_.emplace(std::move(data));
    skeleton_->SetToSetupPose();
    skeleton_->UpdateWorldTransform();
}

void UISkeletonGraphic::SetSkin(std::shared_ptr<const engine::Skin> skin) {
    if (!skeleton_) return;
    skeleton_->SetSkin(std::move(skin));
    // Slots keep the attachments they had until they are reset, so without this step the old
    // skin's parts would stay visible. Needs a skeleton already in place; otherwise the skin is
    // dropped.
    skeleton_->SetSlotsToSetupPose();
    skeleton_->UpdateWorldTransform();
}

// An unknown name returns false and leaves the running animation alone. The new pose is applied at
// once, so a Draw that comes before the next Update does not show the old one.
bool UISkeletonGraphic::Play(std::string_view name, bool loop) {
    if (!state_ || !skeleton_->data().FindAnimation(name)) return false;
    state_->SetAnimation(0, name, loop);
    state_->Apply(*skeleton_);
    skeleton_->UpdateWorldTransform();
    return true;
}

// Uses track 0 like Play, so the animation follows what is already there instead of mixing with
// it. The pose is not touched until Update reaches it.
bool UISkeletonGraphic::Queue(std::string_view name, bool loop, float delay) {
    if (!state_ || !skeleton_->data().FindAnimation(name)) return false;
    state_->AddAnimation(0, name, loop, delay);
    return true;
}

std::string_view UISkeletonGraphic::currentAnimationName() const {
    if (!state_) return {};
    const engine::TrackEntry* entry = state_->GetCurrent(0);
    // The view borrows the name from the animation, so copy it if it must outlast a call to
    // SetSkeletonData.
    return entry ? std::string_view(entry->animation().name) : std::string_view{};
}

void UISkeletonGraphic::Update() {
    if (!state_) return;
    state_->Update(engine::Time::deltaTime());
    state_->Apply(*skeleton_);
    skeleton_->UpdateWorldTransform();
}

// Collects one skin from many: each slot's DNA leads to a table row, and the slot's name, a slash
// and the row's skinname give the skin to look up. Unknown DNA or a missing skin is skipped, so
// the result may be partial or empty but is not null.
std::shared_ptr<engine::Skin> UISkeletonGraphic::BuildCustomSkin(const engine::SkeletonData& data,
                                                                 const AnimalData& animal) {
    auto skin = std::make_shared<engine::Skin>("custom-slime");
    const TableController* tables = TableController::TryGet();
    if (!tables || !animal.DNAs) return skin;
    for (const auto& [slot, dna] : *animal.DNAs) {
        const DNATableData* part = tables->DNATable.TryGet(dna);
        if (!part) continue;
        const std::string name = std::string(EnumName(slot)) + "/" + part->skinname;
        if (auto found = data.FindSkin(name)) skin->AddSkin(*found);
    }
    return skin;
}

namespace {

/// A species' skeleton, read once: the strip shows many animals of few
/// species, and every opening of the panel shows them again. A path with no
/// file is remembered too (as null).
std::shared_ptr<const engine::SkeletonData> SpeciesSkeleton(const std::string& path) {
    // Shared by all elements and never trimmed, so a species once read stays in memory until the
    // program ends.
    static std::map<std::string, std::shared_ptr<const engine::SkeletonData>, std::less<>> cache;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto data = engine::SkeletonJson::Load(path);
    cache.emplace(path, data);
    return data;
}

} // namespace

void UISkeletonGraphic::ShowAnimal(const AnimalData& animal) {
    // Animal 7 looks for "AnimalPrefab/Animal7" and falls back to "AnimalPrefab/Default". If both
    // are missing, the element is cleared and draws nothing.
    auto data = SpeciesSkeleton("AnimalPrefab/Animal" + std::to_string(animal.animalid));
    if (!data) data = SpeciesSkeleton("AnimalPrefab/Default");
    SetSkeletonData(data);
    if (!data) return;
    const TableController* tables = TableController::TryGet();
    const AnimalTableData* row = tables ? tables->AnimalTable.TryGet(animal.animalid) : nullptr;
    // Must follow SetSkeletonData, as SetSkin ignores a call without a skeleton. Other skin types,
    // or an animal with no table row, keep the skeleton's own look.
    if (row && row->skintype == AnimalSkinType::Custom) SetSkin(BuildCustomSkin(*data, animal));
    Play("idle", true);
}

void UISkeletonGraphic::Draw(engine::Renderer& renderer, const engine::Rect& screenRect, float) {
    // The height test also guards the division below.
    if (!skeleton_ || frameHeight <= 0) return;
    constexpr float toRadians = std::numbers::pi_v<float> / 180.0f;
    constexpr float toDegrees = 180.0f / std::numbers::pi_v<float>;
    // Skeleton pixels to screen pixels: a uniform scale about the root.
    const float s = screenRect.height / frameHeight;
    // The root sits at the middle of the width and at rootHeight, a fraction, of the height. For a
    // rectangle 200 high with frameHeight 400 and rootHeight 0.25, the scale is 0.5 and the root
    // lies 50 from screenRect.y.
    const engine::Vec2 origin{screenRect.x + screenRect.width * 0.5f, screenRect.y + screenRect.height * rootHeight};
    const engine::Color tint = DrawColor();
    const auto& slots = skeleton_->slots();
    const auto& slotData = skeleton_->data().slots;
    const auto& bones = skeleton_->bones();
    // Slots are drawn in order, so later ones cover earlier ones. The same index reads the slot
    // and its data, which names the bone.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const engine::Attachment* a = slots[i].attachment;
        if (!a || !a->texture) continue;
        const engine::Bone& b = bones[static_cast<std::size_t>(slotData[i].bone)];
        const float r = a->rotation * toRadians;
        // The attachment's width and height edges as vectors, turned by its own rotation. At 90
        // degrees, a 10 by 4 part gives u = (0, 10) and v = (-4, 0).
        const float ux = std::cos(r) * a->width, uy = std::sin(r) * a->width;
        const float vx = -std::sin(r) * a->height, vy = std::cos(r) * a->height;
        // The centre takes the bone's matrix and its world position; the edges below take the
        // matrix alone, since they are directions and must not be shifted.
        const float cx = b.a * a->x + b.b * a->y + b.worldX;
        const float cy = b.c * a->x + b.d * a->y + b.worldY;
        const engine::Vec2 u{(b.a * ux + b.b * uy) * s, (b.c * ux + b.d * uy) * s};
        const engine::Vec2 v{(b.a * vx + b.b * vy) * s, (b.c * vx + b.d * vy) * s};
        engine::SpriteDraw draw;
        draw.texture = a->texture.get();
        draw.size = {u.Length(), v.Length()};
        // A part scaled down to almost nothing is left out; an edge of no length would give atan2
        // no direction either.
        if (draw.size.x <= 0.01f || draw.size.y <= 0.01f) continue;
        draw.position = {origin.x + cx * s, origin.y + cy * s};
        draw.pivot = {0.5f, 0.5f};
        draw.rotation = std::atan2(u.y, u.x) * toDegrees;
        // A negative cross product means the bone mirrors the part: u = (10, 0) with v = (0, -4)
        // gives -40. Rotation is taken from u alone, so the mirroring has to be passed as a flip.
        draw.flipY = u.x * v.y - u.y * v.x < 0;
        draw.tint = tint;
        // Poses stretch parts a little every frame: rasters by size step.
        draw.varyingSize = true;
        renderer.DrawSprite(draw);
    }
}

} // namespace atl::game
