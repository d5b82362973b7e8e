#pragma once
// The base of the parts Model::Impl owns (its index, indexer, resolver, writer, loaded keys,
// delivered data and event queue): a part works on the model's store and asks the model for what it does not hold
// itself. The model owns its parts, so a part is never copied. Not for callers outside
// platform/objsrv.
#include "platform/objsrv/model.h"
#include "platform/objsrv/model_state.h"

namespace mr::objsrv {

class ModelPart {
 public:
  ModelPart(Model::Impl& m, ModelState& s) : m_(m), s(s) {}
  ModelPart(const ModelPart&) = delete;
  ModelPart& operator=(const ModelPart&) = delete;

 protected:
  ~ModelPart() = default;

  Model::Impl& m_;
  ModelState& s;
};

}  // namespace mr::objsrv
