#include "corvane-host/shared/UnknownNames.h"

#include "interface/Dispatch.h"

namespace corvane::host {

namespace {

class MarkingDoor : public LinkDoor {
 public:
  MarkingDoor(std::unique_ptr<LinkDoor> inner, std::ostream& out)
      : inner_(std::move(inner)), out_(out) {}

  HResult ShowDialog(std::vector<std::string>& rendering) override {
    return inner_->ShowDialog(rendering);
  }
  HResult GetPropertyNum(std::int16_t& Num, std::string& IDString, std::int16_t& IDNum,
                         double& Result) override {
    Mark(PropertyMethod::GetNum, IDString);
    return inner_->GetPropertyNum(Num, IDString, IDNum, Result);
  }
  HResult SetPropertyNum(std::int16_t& Num, std::string& IDString, std::int16_t& IDNum,
                         double& Value) override {
    Mark(PropertyMethod::SetNum, IDString);
    return inner_->SetPropertyNum(Num, IDString, IDNum, Value);
  }
  HResult GetPropertyString(std::int16_t& Num, std::string& IDString, std::int16_t& IDNum,
                            std::string& Result) override {
    Mark(PropertyMethod::GetString, IDString);
    return inner_->GetPropertyString(Num, IDString, IDNum, Result);
  }
  HResult SetPropertyString(std::int16_t& Num, std::string& IDString, std::int16_t& IDNum,
                            std::string& Value) override {
    Mark(PropertyMethod::SetString, IDString);
    return inner_->SetPropertyString(Num, IDString, IDNum, Value);
  }

 private:
  void Mark(PropertyMethod method, const std::string& name) {
    if (!HasProperty(method, name)) out_ << "# " << NoPropertyText(method, name) << '\n';
  }

  std::unique_ptr<LinkDoor> inner_;
  std::ostream& out_;
};

}  // namespace

std::unique_ptr<LinkDoor> MarkingUnknownNames(std::unique_ptr<LinkDoor> inner, std::ostream& out) {
  return std::make_unique<MarkingDoor>(std::move(inner), out);
}

}  // namespace corvane::host
