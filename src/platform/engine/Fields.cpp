// Field values kept by name: how a copy's run-time state is set back to a new
// component's (see FieldValues in Fields.h).

#include "platform/engine/Fields.h"

#include <map>
#include <variant>

namespace aero {

namespace {
// A list of references travels as a list of handles.
using RefHandles = std::vector<RefBase>;
}  // namespace

// Copies the fields of one use out of a field list into a map by name, and later writes them onto
// another list's fields of the same name and type. Both directions walk the list through ForUse,
// which passes each typed visit to a single callback. Value needs an alternative for each type
// ForUse hands on, or the callbacks do not compile.
struct FieldValues::Store {
    using Value =
        std::variant<bool, int, float, double, std::string, Vec2, Vec3, Vec4, Quat, RefBase, std::vector<int>,
                     std::vector<float>, std::vector<std::string>, std::vector<Vec3>, RefHandles>;
    // The transparent comparison lets setOn search with a string_view without building a string.
    std::map<std::string, Value, std::less<>> values;
};

namespace {

// Calls one function for every field of one use, whatever its type.
template <class Each>
class ForUse final : public FieldVisitor {
public:
    ForUse(Use use, Each each) : use_(use), each_(std::move(each)) {}

protected:
    void visit(std::string_view n, bool& v, Use u) override { take(n, v, u); }
    void visit(std::string_view n, int& v, Use u) override { take(n, v, u); }
    void visit(std::string_view n, float& v, Use u) override { take(n, v, u); }
    void visit(std::string_view n, double& v, Use u) override { take(n, v, u); }
    void visit(std::string_view n, std::string& v, Use u) override { take(n, v, u); }
    void visit(std::string_view n, Vec2& v, Use u) override { take(n, v, u); }
    void visit(std::string_view n, Vec3& v, Use u) override { take(n, v, u); }
    void visit(std::string_view n, Vec4& v, Use u) override { take(n, v, u); }
    void visit(std::string_view n, Quat& v, Use u) override { take(n, v, u); }
    void visit(std::string_view n, RefBase& v, RefAccepts, Use u) override { take(n, v, u); }
    void visit(std::string_view n, std::vector<int>& v, Use u) override { take(n, v, u); }
    void visit(std::string_view n, std::vector<float>& v, Use u) override { take(n, v, u); }
    void visit(std::string_view n, std::vector<std::string>& v, Use u) override { take(n, v, u); }
    void visit(std::string_view n, std::vector<Vec3>& v, Use u) override { take(n, v, u); }
    void visitRefs(std::string_view n, std::size_t& size, const std::function<RefBase&(std::size_t)>& at,
                   const std::function<void(std::size_t)>& resize, RefAccepts, Use u) override {
        if (u != use_) return;
        // The callback works on this plain list, not on the component's own. When capturing, it
        // comes back unchanged and the same handles are written back; when restoring, it may have
        // been replaced by a list of another length.
        RefHandles refs;
        for (std::size_t i = 0; i < size; ++i) refs.push_back(at(i));
        each_(n, refs);
        // Resizing must come before the writes: going from 2 references to 3, at(2) has no element
        // until then.
        resize(refs.size());
        size = refs.size();
        for (std::size_t i = 0; i < refs.size(); ++i) at(i) = refs[i];
    }

private:
    template <class T>
    void take(std::string_view n, T& v, Use u) {
        if (u == use_) each_(n, v);
    }
    Use use_;
    Each each_;
};

template <class Each>
void forUse(const FieldValues::FieldList& list, Use use, Each each) {
    ForUse<Each> v(use, std::move(each));
    list(v);
}

}  // namespace

FieldValues::FieldValues(const FieldList& from, Use use) : store_(std::make_unique<Store>()), use_(use) {
    // Values are copied into the store, and if a list visits a name twice the later value wins.
    forUse(from, use,
           [this](std::string_view n, auto& v) { store_->values.insert_or_assign(std::string(n), v); });
}

// Defaulted here because Store is complete only in this file. A moved-from object has no store, so
// setOn and empty must not be called on it.
FieldValues::FieldValues(FieldValues&&) noexcept = default;
FieldValues::~FieldValues() = default;

void FieldValues::setOn(const FieldList& to) const {
    forUse(to, use_, [this](std::string_view n, auto& v) {
        auto it = store_->values.find(n);
        // A field with no kept value stays as it is.
        if (it == store_->values.end()) return;
        using T = std::decay_t<decltype(v)>;
        // The type must match exactly, with no conversion: a kept int 3 leaves a float field of
        // that name untouched.
        if (const T* kept = std::get_if<T>(&it->second)) v = *kept;
    });
}

bool FieldValues::empty() const {
    return store_->values.empty();
}

}  // namespace aero
