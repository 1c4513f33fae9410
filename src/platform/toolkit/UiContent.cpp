/*
 * Reads typed values out of JSON content and rejects anything unexpected with a ContentError that
 * names the place. The typed readers go through need(), which fails on a missing key, then check
 * the type before converting. They extend `where` with the key, so a message leads to the exact
 * value.
 */
#include "platform/toolkit/UiContent.h"

#include <fmt/format.h>
#include <algorithm>
#include <cstdlib>

namespace aero::toolkit {

using nlohmann::json;

// Always throws, so the code after a failed check can rely on the value being good.
void fail(const std::string& where, const std::string& what) {
    throw ContentError(fmt::format("{}: {}", where, what));
}

// Catches misspelt keys, which would otherwise go unnoticed; a missing key is not reported here.
void onlyKeys(const json& j, const std::vector<std::string>& allowed, const std::string& where) {
    if (!j.is_object()) fail(where, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
            fail(where,
                 fmt::format("unknown key \"{}\" (expected one of: {})", it.key(), fmt::join(allowed, ", ")));
}

// For optional keys: null means absent. The pointer leads into j itself, so it must not outlive j.
const json* find(const json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

namespace {
const json& need(const json& j, const char* key, const std::string& where) {
    const json* v = find(j, key);
    if (!v) fail(where, fmt::format("\"{}\" is missing", key));
    return *v;
}
}  // namespace

int integer(const json& j, const char* key, const std::string& where, int lo, int hi) {
    const json& v = need(j, key, where);
    // The type test comes first, so 2.0 is refused although it is whole. Comparing as long long
    // keeps 3000000000 from being cut down to an int before the range test.
    if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi)
        fail(where + "." + key, fmt::format("expected a whole number from {} to {}", lo, hi));
    return v.get<int>();
}

float number(const json& j, const char* key, const std::string& where) {
    const json& v = need(j, key, where);
    if (!v.is_number()) fail(where + "." + key, "expected a number");
    return v.get<float>();
}

float number(const json& j, const char* key, const std::string& where, float lo, float hi) {
    const float f = number(j, key, where);
    // Written as a negated test so that a NaN fails too.
    if (!(f >= lo && f <= hi))
        fail(where + "." + key, fmt::format("expected a number from {} to {}", lo, hi));
    return f;
}

std::string text(const json& j, const char* key, const std::string& where) {
    const json& v = need(j, key, where);
    if (!v.is_string()) fail(where + "." + key, "expected a string");
    return v.get<std::string>();
}

bool flag(const json& j, const char* key, const std::string& where) {
    const json& v = need(j, key, where);
    if (!v.is_boolean()) fail(where + "." + key, "expected true or false");
    return v.get<bool>();
}

Vec2 vec2(const json& j, const char* key, const std::string& where) {
    const json& v = need(j, key, where);
    // The size is tested before the elements are touched, so a short list fails cleanly.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        fail(where + "." + key, "expected a list of 2 numbers");
    return {v[0].get<float>(), v[1].get<float>()};
}

Color parseColor(const json& v, const std::string& where) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            Color c(1.0f);
            bool ok = true;
            // Two digits per channel: "#ff8000" gives 1, 128/255 (about 0.502) and 0. With seven
            // characters the loop ends after three channels and alpha keeps its 1.
            for (std::size_t i = 0; 1 + 2 * i < s.size(); ++i) {
                const int a = hex(s[1 + 2 * i]), b = hex(s[2 + 2 * i]);
                if (a < 0 || b < 0)
                    ok = false;
                else
                    c[static_cast<int>(i)] = static_cast<float>(a * 16 + b) / 255.0f;
            }
            if (ok) return c;
        }
    } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        Color c(1.0f);
        bool ok = true;
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Values above 1 are refused, not clamped, so a list written as 0 to 255 is reported.
            if (!v[i].is_number() || v[i].get<float>() < 0.0f || v[i].get<float>() > 1.0f)
                ok = false;
            else
                c[static_cast<int>(i)] = v[i].get<float>();
        }
        if (ok) return c;
    }
    // Every form that was not accepted above arrives here, including a string of the right length
    // with a bad digit.
    fail(where, "expected a colour: \"#rrggbb\", \"#rrggbbaa\" or a list of 3 or 4 numbers from 0 to 1");
}

Color color(const json& j, const char* key, const std::string& where) {
    return parseColor(need(j, key, where), where + "." + key);
}

}  // namespace aero::toolkit
