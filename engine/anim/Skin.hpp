#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace atl::engine {

struct Texture;

/// A picture placed on a slot's bone: its centre at (`x`, `y`) in the bone's
/// frame, turned by `rotation` degrees, `width` × `height` skeleton pixels.
struct Attachment {
    std::string name;
    /// Resource path of the picture ("Skeleton/Slime/Body").
    std::string picture;
    std::shared_ptr<const Texture> texture;
    float x = 0;
    float y = 0;
    float rotation = 0;
    float width = 0;
    float height = 0;
};

/// A named set of attachments, each under (slot index, attachment name). A
/// skeleton shows the attachments of its skin, and of the data's "default"
/// skin where its own has none. A look assembled at run time starts as an
/// empty skin and takes every attachment of a few others.
class Skin {
public:
    explicit Skin(std::string name) : name_(std::move(name)) {}

    [[nodiscard]] const std::string& name() const { return name_; }

    /// Adds or replaces the attachment `attachmentName` of slot `slot`; null removes it.
    void SetAttachment(int slot, std::string attachmentName, std::shared_ptr<const Attachment> attachment);
    /// Null when this skin has none under that slot and name.
    [[nodiscard]] const Attachment* GetAttachment(int slot, std::string_view attachmentName) const;
    /// The same, shared: what a skeleton shows stays alive when the skin changes.
    [[nodiscard]] std::shared_ptr<const Attachment> FindAttachment(int slot, std::string_view attachmentName) const;
    /// Copies every attachment of `other` into this skin; where both have one
    /// under the same slot and name, `other`'s wins. The attachments are
    /// shared, not copied.
    void AddSkin(const Skin& other);

    using Key = std::pair<int, std::string>;
    /// Orders keys by slot, then name; finds them from a (slot, string_view) too.
    struct KeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            if (a.first != b.first) return a.first < b.first;
            return std::string_view(a.second) < std::string_view(b.second);
        }
    };
    using Map = std::map<Key, std::shared_ptr<const Attachment>, KeyLess>;
    /// Every attachment, by slot index then name.
    [[nodiscard]] const Map& attachments() const { return attachments_; }
    [[nodiscard]] bool empty() const { return attachments_.empty(); }

private:
    std::string name_;
    Map attachments_;
};

} // namespace atl::engine
