#pragma once
// The number of heap allocations (operator new) the benchmark process has made so far.

long long allocationCount();
