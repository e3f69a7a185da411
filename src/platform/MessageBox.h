#pragma once

#include <string>

namespace corvane {

// A modal message box with a single OK button; returns when it is closed.
class MessageBox {
 public:
  virtual ~MessageBox() = default;
  virtual void Show(const std::string& text) = 0;
};

}  // namespace corvane
