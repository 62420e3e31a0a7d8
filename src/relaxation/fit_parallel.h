// Independent runs of the fit (starts, sub-models) on the machine's cores:
// each index writes only its own result, so the outcome does not depend on
// the order the threads finish in. Serial in the browser build, inside
// another parallel run, and for small work.
#pragma once

#include <cstddef>
#include <functional>

namespace kvt::fit_engine {

// fn(0) ... fn(count - 1); `work` is the rows times the runs, a measure of
// whether threads pay for themselves.
void ForEachIndex(std::size_t count, std::size_t work, const std::function<void(std::size_t)>& fn);

}  // namespace kvt::fit_engine
