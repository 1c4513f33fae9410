#pragma once
// Lists of the live components of one class in the order they were enabled
// (cameras: the first enabled main camera wins). Each member keeps its slot in
// the list, so that leaving costs no search.

#include <cstddef>
#include <vector>

#include "platform/engine/Fields.h"

namespace aero {

// A member's place in its list: -1 while it is out. A copy of the member is in no list.
struct ListSlot {
    int index = -1;
};

template <class T>
void joinInOrder(std::vector<T*>& list, T* item, Fresh<ListSlot> T::*slot) {
    if ((item->*slot).index >= 0) return;
    (item->*slot).index = static_cast<int>(list.size());
    list.push_back(item);
}

// Leaves the list; those after it move up one place, keeping the order.
template <class T>
void leaveInOrder(std::vector<T*>& list, T* item, Fresh<ListSlot> T::*slot) {
    const int at = (item->*slot).index;
    if (at < 0) return;
    list.erase(list.begin() + at);
    for (std::size_t i = static_cast<std::size_t>(at); i < list.size(); ++i)
        (list[i]->*slot).index = static_cast<int>(i);
    (item->*slot).index = -1;
}

}  // namespace aero
