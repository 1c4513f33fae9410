#pragma once
// What the authored values of a component must be: the ranges and orders that loadFields checks once
// it has set a component's fields from content. A class registers its check once, in its .cpp file:
//
//   AERO_CHECK_FIELDS(BoxCollider, [](const BoxCollider& c, const FieldCheck& k) {
//       k.positive("size", c.size, 1e5f);  // a box from a hair's width to 100 km a side
//   })
//
// A value out of its range throws ContentError "BoxCollider.size: expected numbers above 0 and at
// most 100000, got [0, 20, 10]". Each range is written once, in the check, with a comment saying
// why; counts and sizes are kept to what a load can afford in memory and time.

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace aero {

class FieldCheck {
public:
    explicit FieldCheck(const char* type) : type_(type) {}

    // From `lo` to `hi`; for a vector, each of its numbers.
    void range(std::string_view field, float v, float lo, float hi) const;
    void range(std::string_view field, const Vec2& v, float lo, float hi) const;
    void range(std::string_view field, const Vec3& v, float lo, float hi) const;
    void range(std::string_view field, const Vec4& v, float lo, float hi) const;
    void range(std::string_view field, int v, int lo, int hi) const;
    // Above 0 and at most `most`; for a vector, each of its numbers.
    void positive(std::string_view field, float v, float most) const;
    void positive(std::string_view field, const Vec2& v, float most) const;
    void positive(std::string_view field, const Vec3& v, float most) const;
    // `lowValue` (the field `low`) below `highValue` (the field `high`).
    void ordered(std::string_view low, float lowValue, std::string_view high, float highValue) const;
    // Throws ContentError "Type.field: what".
    [[noreturn]] void fail(std::string_view field, std::string_view what) const;

private:
    template <class V>
    void eachInRange(std::string_view field, const V& v, float lo, float hi) const;
    template <class V>
    void eachPositive(std::string_view field, const V& v, float most) const;

    const char* type_;
};

class FieldChecks {
public:
    template <class T>
    static bool add(void (*check)(const T&, const FieldCheck&)) {
        return add(T::kTypeName,
                   [check](const Component& c, const FieldCheck& k) { check(static_cast<const T&>(c), k); });
    }
    // Runs the check registered for the component's own class, if there is one.
    static void run(const Component& c);

private:
    static bool add(const char* type, std::function<void(const Component&, const FieldCheck&)> check);
};

#define AERO_CHECK_FIELDS(Type, ...)                                               \
    namespace {                                                                    \
    const bool fieldsChecked_##Type = ::aero::FieldChecks::add<Type>(__VA_ARGS__); \
    }

}  // namespace aero
