/*
 * Both functions pass check messages to a VCheckFindingsWriter and take their result from its
 * error count. One checks element by element and reports progress; the other lets the service
 * check the whole collection and then fetches that run's messages. A ComError while messages are
 * gathered becomes an abort line and a false result, and Finish still follows.
 */
#include "app/consistency_check.h"

#include <vector>

#include "core/object/model_service_access.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/interfaces.h"
#include "util_model/check_findings.h"

using mr::com::ComPtr;

bool RunConsistencyCheckToOutput(mr::objsrv::ICollection* objects, const VConsistencyCheckProgress& progress) {
  // Collected first so that the totals count only elements that could be fetched: with five items
  // and one failing GetItem, the total is 4.
  std::vector<ComPtr<mr::objsrv::IElement>> elements;
  int count = 0;
  if (objects && SUCCEEDED(objects->GetCount(&count)))
    for (int i = 1; i <= count; ++i) {
      ComPtr<mr::objsrv::IElement> e;
      if (SUCCEEDED(objects->GetItem(i, &e)) && e) elements.push_back(e);
    }
  VCheckFindingsWriter out(static_cast<int>(elements.size()));
  if (progress.begin) progress.begin(static_cast<int>(elements.size()));
  bool failed = false;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    try {
      ComPtr<mr::objsrv::IModelService> service;
      mr::com::ThrowIfFailed(elements[i]->GetOwnerModel(&service));
      for (const VCheckMessageInfo& m : CheckElementInObjectServer(service.Get(), elements[i].Get())) out.Write(m);
    } catch (const mr::com::ComError& e) {
      out.Abort(e.Description().isEmpty() ? e.ErrorMessage() : e.Description());
      failed = true;
      break;
    }
    if (progress.step) progress.step(static_cast<int>(i + 1));
  }
  // Also reached after an abort, because the catch leaves the loop with break.
  if (progress.end) progress.end();
  out.Finish();
  return !failed && out.Errors() == 0;
}

bool RunSelectionCheckToOutput(mr::objsrv::ICollection* objects, bool flag) {
  int count = 0;
  if (!objects || FAILED(objects->GetCount(&count))) return false;
  const bool passed = RunSelectionCheck(objects, flag);
  VCheckFindingsWriter out(count);
  try {
    for (const VCheckMessageInfo& m : LastCheckRunMessages(objects)) out.Write(m);
  } catch (const mr::com::ComError& e) {
    out.Abort(e.Description().isEmpty() ? e.ErrorMessage() : e.Description());
    out.Finish();
    return false;
  }
  out.Finish();
  return passed && out.Errors() == 0;
}
