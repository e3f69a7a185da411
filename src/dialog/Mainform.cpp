#include "dialog/Mainform.h"

namespace corvane {

void Mainform::UpdateListBoxes() {}

void Mainform::ShowModal() {}

}  // namespace corvane
