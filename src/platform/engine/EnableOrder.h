#pragma once
// Lists of the live components of one class in the order they were enabled
// (cameras: the first enabled main camera wins). Each member keeps its slot in
// the list in an int field, -1 while it is out, so that leaving costs no search.

#include <cstddef>
#include <vector>

namespace aero {

template <class T>
void joinInOrder(std::vector<T*>& list, T* item, int T::*slot) {
    if (item->*slot >= 0) return;
    item->*slot = static_cast<int>(list.size());
    list.push_back(item);
}

// Leaves the list; those after it move up one place, keeping the order.
template <class T>
void leaveInOrder(std::vector<T*>& list, T* item, int T::*slot) {
    const int at = item->*slot;
    if (at < 0) return;
    list.erase(list.begin() + at);
    for (std::size_t i = static_cast<std::size_t>(at); i < list.size(); ++i) list[i]->*slot = static_cast<int>(i);
    item->*slot = -1;
}

}  // namespace aero
