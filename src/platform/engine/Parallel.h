#pragma once
// Work spread over the machine's cores: parallelFor(n, f) calls f(i) once for every i in [0, n),
// in blocks taken by as many threads as there are cores (at most one thread per `grain` items),
// and returns when all are done. f must be safe to call from several threads at once; the first
// exception it throws is rethrown here once the others have finished.

#include <cstddef>
#include <functional>

namespace aero {

void parallelFor(std::size_t count, const std::function<void(std::size_t)>& f, std::size_t grain = 1);

}  // namespace aero
