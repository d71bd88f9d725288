/*
 * Keeps a skin's attachments in one ordered map keyed by slot and name, where setting null erases
 * an entry and merging skins shares the attachment objects instead of duplicating them.
 */
#include "engine/anim/Skin.hpp"

namespace atl::engine {

void Skin::SetAttachment(int slot, std::string attachmentName, std::shared_ptr<const Attachment> attachment) {
    if (!attachment) {
        // KeyLess compares this string_view pair with the stored keys directly, so the lookup
        // builds no std::string. Removing an absent key does nothing.
        if (auto it = attachments_.find(std::pair<int, std::string_view>{slot, attachmentName}); it != attachments_.end()) {
            attachments_.erase(it);
        }
        return;
    }
    attachments_.insert_or_assign(Key{slot, std::move(attachmentName)}, std::move(attachment));
}

// The raw pointer owns nothing and is good only while some shared_ptr keeps the attachment.
const Attachment* Skin::GetAttachment(int slot, std::string_view attachmentName) const {
    const auto it = attachments_.find(std::pair<int, std::string_view>{slot, attachmentName});
    return it == attachments_.end() ? nullptr : it->second.get();
}

std::shared_ptr<const Attachment> Skin::FindAttachment(int slot, std::string_view attachmentName) const {
    const auto it = attachments_.find(std::pair<int, std::string_view>{slot, attachmentName});
    return it == attachments_.end() ? nullptr : it->second;
}

void Skin::AddSkin(const Skin& other) {
    if (&other == this) return;
    for (const auto& [key, attachment] : other.attachments_) attachments_.insert_or_assign(key, attachment);
}

} // namespace atl::engine
