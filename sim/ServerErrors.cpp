#include "sim/ServerErrors.h"

namespace corvane::sim {

std::string ErrorBook::Description(std::int32_t code) const {
  if (const auto it = descriptions_.find(code); it != descriptions_.end()) return it->second;
  if (code == 0) return "no error";
  return "error " + std::to_string(code);
}

void ErrorBook::Fail(const Failure& e) {
  lastError_ = e.code;
  descriptions_[e.code] = e.text;
}

}  // namespace corvane::sim
