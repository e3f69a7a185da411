#include "dialog/Mainform.h"

namespace corvane {

void Mainform::UpdateListBoxes() {}

void Mainform::ShowModal() {}

std::vector<std::string> Mainform::Render() const { return {}; }

}  // namespace corvane
