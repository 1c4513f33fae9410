// The checks of authored component values (see FieldCheck.h).

#include "platform/engine/FieldCheck.h"

#include <fmt/format.h>
#include <unordered_map>

#include "platform/engine/ContentReader.h"

namespace aero {

namespace {

// Keeps one check per component class name and runs it on a component's values, raising a content
// fault at the first rule broken. Registration fills the table returned here, and run looks a
// check up by the component's type name and hands it a FieldCheck carrying that name for the
// messages. The table is a local static, built on first use, so registrations made while other
// .cpp files initialise their statics find it ready.
std::unordered_map<std::string, std::function<void(const Component&, const FieldCheck&)>>& checks() {
    static std::unordered_map<std::string, std::function<void(const Component&, const FieldCheck&)>> all;
    return all;
}

template <class V>
std::string listText(const V& v) {
    std::string s = "[";
    for (int i = 0; i < V::length(); ++i) s += (i ? ", " : "") + numberText(v[i]);
    return s + "]";
}

template <class V>
bool each(const V& v, float lo, float hi) {
    // The negated test also rejects NaN, which fails both comparisons; asking for v < lo or v > hi
    // would let it through.
    for (int i = 0; i < V::length(); ++i)
        if (!(v[i] >= lo && v[i] <= hi)) return false;
    return true;
}

template <class V>
bool allPositive(const V& v, float most) {
    // Zero fails but `most` itself passes: with `most` 10, [10, 5] is accepted and [0, 5] is not.
    for (int i = 0; i < V::length(); ++i)
        if (!(v[i] > 0.0f && v[i] <= most)) return false;
    return true;
}

}  // namespace

void FieldCheck::fail(std::string_view field, std::string_view what) const {
    contentFault(fmt::format("{}.{}", type_, field), what);
}

void FieldCheck::range(std::string_view field, float v, float lo, float hi) const {
    if (!(v >= lo && v <= hi))
        fail(field, fmt::format("expected a number from {} to {}, got {}", numberText(lo), numberText(hi),
                                numberText(v)));
}

template <class V>
void FieldCheck::eachInRange(std::string_view field, const V& v, float lo, float hi) const {
    if (!each(v, lo, hi))
        fail(field, fmt::format("expected numbers from {} to {}, got {}", numberText(lo), numberText(hi),
                                listText(v)));
}

void FieldCheck::range(std::string_view field, const Vec2& v, float lo, float hi) const {
    eachInRange(field, v, lo, hi);
}

void FieldCheck::range(std::string_view field, const Vec3& v, float lo, float hi) const {
    eachInRange(field, v, lo, hi);
}

void FieldCheck::range(std::string_view field, const Vec4& v, float lo, float hi) const {
    eachInRange(field, v, lo, hi);
}

void FieldCheck::range(std::string_view field, int v, int lo, int hi) const {
    // An int has no NaN, so the plain test is enough here; both ends are accepted.
    if (v < lo || v > hi)
        fail(field, fmt::format("expected a whole number from {} to {}, got {}", lo, hi, v));
}

void FieldCheck::positive(std::string_view field, float v, float most) const {
    if (!(v > 0.0f && v <= most))
        fail(field, fmt::format("expected a number above 0 and at most {}, got {}", numberText(most),
                                numberText(v)));
}

template <class V>
void FieldCheck::eachPositive(std::string_view field, const V& v, float most) const {
    if (!allPositive(v, most))
        fail(field,
             fmt::format("expected numbers above 0 and at most {}, got {}", numberText(most), listText(v)));
}

void FieldCheck::positive(std::string_view field, const Vec2& v, float most) const {
    eachPositive(field, v, most);
}

void FieldCheck::positive(std::string_view field, const Vec3& v, float most) const {
    eachPositive(field, v, most);
}

void FieldCheck::ordered(std::string_view low, float lowValue, std::string_view high, float highValue) const {
    // Equal values fail, as does NaN on either side. The fault names the high field: low 5 with
    // high 5 is reported against high.
    if (!(lowValue < highValue))
        fail(high, fmt::format("expected more than {} ({}), got {}", low, numberText(lowValue),
                               numberText(highValue)));
}

bool FieldChecks::add(const char* type, std::function<void(const Component&, const FieldCheck&)> check) {
    // A second check for the same name replaces the first. The result gives the macro's constant a
    // value to be initialised with, which is what makes the registration run.
    checks()[type] = std::move(check);
    return true;
}

void FieldChecks::run(const Component& c) {
    // Only the exact name matches, so a check registered for a base class is not run for a derived
    // class with its own name.
    auto it = checks().find(c.typeName());
    if (it != checks().end()) it->second(c, FieldCheck(c.typeName()));
}

}  // namespace aero
