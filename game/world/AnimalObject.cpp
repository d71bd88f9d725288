/*
 * Runs one island animal: a small state machine that idles, wanders and reacts to taps, and the
 * skeleton picture that shows it. Init supplies the record and finds the skeleton, Start hooks up
 * the tap and dresses the picture, and Update then advances the current state each frame. Land and
 * ocean animals are moved by their navigation agent, flyers by Update itself. ShiftY is a flyer's
 * height, so the animal's y minus ShiftY is the ground point below it, used for both steering and
 * depth.
 */
#include "game/world/AnimalObject.hpp"

#include "engine/anim/SkeletonAnimation.hpp"
#include "engine/anim/Skin.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "records/tables/EnumMember.hpp"
#include "game/tables/TableController.hpp"
#include "game/world/SceneController.hpp"
#include "game/world/WorldPorts.hpp"
#include "game/input/ClickEvent.hpp"

namespace atl::game {

using engine::Vec2;
using engine::Vec3;

namespace {

// True for the types that move by the navigation agent; the sky type is steered in Update, and
// other types stay idle.
bool Walks(AnimalMoveType type) { return type == AnimalMoveType::Land || type == AnimalMoveType::Ocean; }

Vec2 RandomIslandPoint() {
    if (auto* scene = SceneController::TryGet()) return scene->GetRandomPointOnIsland();
    // Without a scene the origin stands in, so callers need no failure case.
    return {0, 0};
}

} // namespace

void AnimalObject::Init(std::shared_ptr<AnimalData> data) {
    // The id is read before the move below empties the pointer. Null data keeps the old id but
    // clears the cached record.
    if (data) UUID = data->id;
    CacheAnimalData = std::move(data);
    auto* own = gameObject().GetComponent<engine::SkeletonAnimation>();
    skeletonAnimation = own ? own : gameObject().GetComponentInChildren<engine::SkeletonAnimation>(true);
}

engine::Transform* AnimalObject::Picture() const {
    if (auto* skeleton = skeletonAnimation.Get()) return &skeleton->transform();
    return nullptr;
}

void AnimalObject::Start() {
    agent = gameObject().GetComponent<engine::NavMeshAgent>();
    if (auto* a = agent.Get()) {
        // The picture is flat, so the agent may move the object but must not turn it or tilt it to
        // its own up axis.
        a->SetUpdateRotation(false);
        a->SetUpdateUpAxis(false);
    }
    // Covers an animal whose Init has not found a skeleton yet; the record it already has is
    // passed in again.
    if (!skeletonAnimation.Get()) Init(CacheAnimalData);
    currentState = AnimalState::Idle;
    if (animalMoveType == AnimalMoveType::Sky) ShiftY = 5;
    if (auto* tap = gameObject().GetComponent<ClickEvent>()) {
        // The listener holds a checked reference, so a tap that arrives after the animal is
        // destroyed does nothing.
        engine::Ref<AnimalObject> self(this);
        tap->EndCallBackFunction.AddListener([self] {
            if (auto* animal = self.Get()) animal->AnimalReaction();
        });
    }
    SetCustomSkin();
}

void AnimalObject::SetCustomSkin() {
    const AnimalData* data = CacheAnimalData.get();
    auto* skeleton = skeletonAnimation.Get();
    // Without a living animal, its DNA and a usable skeleton, the skeleton keeps the skin it has.
    if (!data || !data->isalive || !data->DNAs || data->DNAs->empty() || !skeleton || !skeleton->valid()) return;
    auto skin = std::make_shared<engine::Skin>(kCustomSkinName);
    const auto* tables = TableController::TryGet();
    for (const auto& [slot, dnaId] : *data->DNAs) {
        const DNATableData* dna = tables ? tables->DNATable.TryGet(dnaId) : nullptr;
        if (!dna) continue;
        // Parts are found as slot name, slash, skin name. A DNA missing from the table or a part
        // missing from the skeleton is left out, and the rest is still merged.
        const std::string name = EnumName(slot) + "/" + dna->skinname;
        if (auto part = skeleton->skeleton().data().FindSkin(name)) skin->AddSkin(*part);
    }
    skeleton->skeleton().SetSkin(skin);
    // Slots keep the attachments of the old skin until they are reset, so this must follow
    // SetSkin.
    skeleton->skeleton().SetSlotsToSetupPose();
    HasFoot = data->DNAs->contains(AnimalSlotType::Foot);
}

void AnimalObject::PlayLoop(const char* name) {
    auto* skeleton = skeletonAnimation.Get();
    if (!skeleton || !skeleton->valid()) return;
    // Update calls this each frame; setting the same animation again would hold it at its first
    // frame. Only the loop flag is renewed.
    if (skeleton->currentAnimationName(0) == name) {
        if (auto* entry = skeleton->state().GetCurrent(0)) entry->SetLoop(true);
        return;
    }
    skeleton->SetAnimation(0, name, true);
}

void AnimalObject::ApplyScale(float sign) {
    // The sign goes on x alone, which mirrors the picture without turning it upside down.
    if (engine::Transform* picture = Picture()) picture->SetLocalScale({sign * Scale, Scale, Scale});
}

void AnimalObject::Flip(bool isLeft) {
    facing_ = isLeft ? 1.0f : -1.0f;
    ApplyScale(facing_);
}

void AnimalObject::FaceVelocity(Vec2 direction) {
    // 90 degrees or more from +x (x at most 0) faces left, as the art does.
    Flip(direction.x <= 0);
}

void AnimalObject::Update() {
    const float dt = engine::Time::deltaTime();
    switch (currentState) {
    case AnimalState::Idle: {
        PlayLoop("idle");
        idleTimer += dt;
        if (idleTimer >= 10.0f) {
            RandomAnimalAction();
            idleTimer = 0;
        }
        // A resting flyer drifts up by 0.01 a frame, from 5 to about 8 in some 300 frames. Height
        // and y rise together, so its ground point stays put.
        if (animalMoveType == AnimalMoveType::Sky && ShiftY <= 8.0f) {
            ShiftY += 0.01f;
            Vec3 p = transform().localPosition();
            p.y += 0.01f;
            transform().SetLocalPosition(p);
        }
        break;
    }
    case AnimalState::ClickReaction: {
        auto* skeleton = skeletonAnimation.Get();
        if (skeleton && skeleton->valid() && skeleton->currentAnimationName(0) != "touch") {
            skeleton->SetAnimation(0, "touch", false);
        }
        // Listens once per reaction rather than once per frame; OnEndOfAnimation clears the handle
        // so that a later reaction can listen again.
        if (skeleton && skeleton->valid() && !endListener_) {
            engine::Ref<AnimalObject> self(this);
            endListener_ = skeleton->state().onComplete.AddListener([self](engine::TrackEntry& entry) {
                if (auto* animal = self.Get()) animal->OnEndOfAnimation(entry);
            });
        }
        idleTimer += dt;
        // Ends the reaction after 2 seconds even if no completion is reported.
        if (idleTimer >= 2.0f) {
            currentState = AnimalState::Idle;
            idleTimer = 0;
        }
        break;
    }
    case AnimalState::Move: {
        if (Walks(animalMoveType)) {
            if (auto* a = agent.Get()) {
                const Vec3 v = a->velocity();
                if (Vec2{v.x, v.y}.Length() > 0.00001f) FaceVelocity({v.x, v.y});
                PlayLoop("move");
                // While a path is still being worked out the distance says nothing yet, so the
                // pending check keeps a walk from ending before it starts.
                if (a->remainingDistance() <= 0.01f && !a->pathPending()) currentState = AnimalState::Idle;
            } else {
                currentState = AnimalState::Idle;
            }
        } else if (animalMoveType == AnimalMoveType::Sky) {
            if (ShiftY > 5.0f) ShiftY -= 0.01f;
            const Vec3 local = transform().localPosition();
            // The destination lies on the ground, so it is compared with the point below the
            // flyer: at y 7 and height 5 that is y 2.
            const Vec2 ground{local.x, local.y - ShiftY};
            const Vec2 d = Destination - ground;
            const float n = d.Length();
            // At the destination itself the length is near zero, and dividing by it would give a
            // meaningless direction.
            const Vec2 direction = n > 0.00001f ? d / n : Vec2{0, 0};
            transform().SetLocalPosition({local.x + 0.05f * direction.x, local.y + 0.05f * direction.y, local.z});
            FaceVelocity(direction);
            PlayLoop("move");
            // The limit equals one step of 0.05, so a flyer that steps past the point stops
            // instead of swinging around it.
            if (n <= 0.05f) currentState = AnimalState::Idle;
        }
        break;
    }
    case AnimalState::None: break;
    }

    // When the skeleton sits on the animal's own object, writing this offset would overwrite the
    // animal's position.
    if (engine::Transform* picture = Picture(); picture && picture != &transform()) {
        // The ground point's y becomes the picture's depth, so a flyer at y 7 and height 5 is
        // sorted as if at 2.
        const float y = transform().localPosition().y - ShiftY;
        picture->SetLocalPosition({0, HasFoot ? 0.0f : -0.5f, y});
    }
    transform().SetLocalRotationZ(0);
}

void AnimalObject::RandomAnimalAction() {
    if (Walks(animalMoveType)) {
        currentState = AnimalState::Move;
        // The target lies between half way and all the way to the random point. With t 0.75, from
        // x 2 towards x 10, it is 0.75 * 10 + 0.25 * 2 = 8.
        const float t = engine::Random::Range(0.5f, 1.0f);
        const Vec2 p = RandomIslandPoint();
        const Vec3 here = transform().localPosition();
        const Vec3 target{t * p.x + (1 - t) * here.x, t * p.y + (1 - t) * here.y, 0};
        if (auto* a = agent.Get()) a->SetDestination(target);
    } else if (animalMoveType == AnimalMoveType::Sky) {
        currentState = AnimalState::Move;
        Destination = RandomIslandPoint();
    } else {
        currentState = AnimalState::Idle;
    }
}

void AnimalObject::AnimalReaction() {
    currentState = AnimalState::ClickReaction;
    idleTimer = 0;
    // A tap during the reaction starts "touch" again.
    if (auto* skeleton = skeletonAnimation.Get(); skeleton && skeleton->valid() &&
                                                  skeleton->currentAnimationName(0) == "touch") {
        skeleton->SetAnimation(0, "touch", false);
    }
    // Drops the walk in progress, or the agent would carry the animal on while it reacts.
    if (auto* a = agent.Get()) a->ResetPath();
    WorldScreensPort* screens = CurrentPort<WorldScreensPort>();
    if (!screens) return;
    // An open panel is closed whichever animal it shows, so changing to another animal takes a
    // second tap.
    if (screens->MapInfoIsShow()) {
        screens->MapInfoClose();
    } else {
        screens->MapInfoShow(*this);
    }
}

void AnimalObject::OnEndOfAnimation(engine::TrackEntry&) {
    idleTimer = 0;
    if (auto* skeleton = skeletonAnimation.Get(); skeleton && endListener_) {
        skeleton->state().onComplete.RemoveListener(*endListener_);
    }
    endListener_.reset();
    currentState = AnimalState::Idle;
}

void AnimalObject::PlayBornAnimation() { StartCoroutine(BornAnimation()); }

// Hides the animal for 0.8 seconds, then grows it in 15 steps over about 0.4 seconds. Scale is a
// field, so a turn made by Flip meanwhile keeps the size reached so far.
engine::Coroutine AnimalObject::BornAnimation() {
    Scale = 0;
    ApplyScale(1);
    co_await engine::WaitForSeconds(0.8f);
    for (int i = 0; i < 15; ++i) {
        co_await engine::WaitForSeconds(0.4f / 15.0f);
        Scale += 1.0f / 15.0f;
        ApplyScale(1);
    }
    // Fifteen additions of a rounded 1/15 need not give exactly 1, so the final size is set
    // outright.
    Scale = 1;
    ApplyScale(1);
}

} // namespace atl::game
