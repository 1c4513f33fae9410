#pragma once
// One list of a component's fields serves loading authored values, remapping
// references on instantiate and writing the state dump.

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Object.h"

namespace aero {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Color = glm::vec4;

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void field(std::string_view name, bool& v) = 0;
    virtual void field(std::string_view name, int& v) = 0;
    virtual void field(std::string_view name, float& v) = 0;
    virtual void field(std::string_view name, double& v) = 0;
    virtual void field(std::string_view name, std::string& v) = 0;
    virtual void field(std::string_view name, Vec2& v) = 0;
    virtual void field(std::string_view name, Vec3& v) = 0;
    virtual void field(std::string_view name, Vec4& v) = 0;
    virtual void field(std::string_view name, Quat& v) = 0;
    // A reference, with the test of what it may point at.
    virtual void field(std::string_view name, RefBase& v, RefAccepts accepts) = 0;
    template <class T>
    void field(std::string_view name, Ref<T>& r) {
        field(name, static_cast<RefBase&>(r), &refAccepts<T>);
    }

    // Lists: the visitor sees the size, then each element as "name[i]".
    virtual void field(std::string_view name, std::vector<int>& v) = 0;
    virtual void field(std::string_view name, std::vector<float>& v) = 0;
    virtual void field(std::string_view name, std::vector<std::string>& v) = 0;
    virtual void field(std::string_view name, std::vector<Vec3>& v) = 0;
    virtual void refList(std::string_view name, std::size_t& size, const std::function<RefBase&(std::size_t)>& at,
                         const std::function<void(std::size_t)>& resize, RefAccepts accepts) = 0;

    template <class T>
    void field(std::string_view name, std::vector<Ref<T>>& v) {
        std::size_t n = v.size();
        refList(
            name, n, [&](std::size_t i) -> RefBase& { return v[i]; }, [&](std::size_t s) { v.resize(s); },
            &refAccepts<T>);
    }

    // Enumerations travel as their integer value.
    template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
    void field(std::string_view name, E& e) {
        int i = static_cast<int>(e);
        field(name, i);
        e = static_cast<E>(i);
    }
};

}  // namespace aero
