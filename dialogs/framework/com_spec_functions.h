#pragma once
// The com spec functions of the port prototype adaptation: copying the plain attributes of a
// source port's communication specification onto the matching one of the target port, and
// finding, through an interface mapping, the target's com spec of the mapped element.
//
// The holders may be empty. An object that does not offer the com spec role asked for counts as
// missing (false, or no result); any other failing model call raises mr::com::ComError, and the
// attributes written before it stay written.
#include "platform/com/comptr.h"

namespace mr::objsrv {
class IElement;
}

// Receiving side (both ports required or provided-and-required): receive filter, end-to-end
// protection, handle never received, enable update, alive timeout, queue length. Sending side
// (both ports provided or provided-and-required): transmission acknowledgement, its timeout,
// end-to-end protection. An attribute that one of the two com specs' AUTOSAR forms does not
// hold (the queue length of a non-queued receiver) is passed over. True when a side was copied.
bool CopySenderReceiverComSpecAttributes(const mr::com::ComPtr<mr::objsrv::IElement>& source,
                                         const mr::com::ComPtr<mr::objsrv::IElement>& target);

// The queue length, only between the com specs of two provided ports. True when it was copied.
bool CopyClientServerComSpecAttributes(const mr::com::ComPtr<mr::objsrv::IElement>& source,
                                       const mr::com::ComPtr<mr::objsrv::IElement>& target);

// The first sender/receiver com spec of the target port whose data element the mapping pairs
// with the source's data element goes into result; result is left as it was when there is none.
void FindMappedSenderReceiverComSpec(const mr::com::ComPtr<mr::objsrv::IElement>& source,
                                     const mr::com::ComPtr<mr::objsrv::IElement>& mapping,
                                     const mr::com::ComPtr<mr::objsrv::IElement>& targetPort,
                                     mr::com::ComPtr<mr::objsrv::IElement>* result);

// The same for calibration com specs and their calibration elements.
void FindMappedCalibrationComSpec(const mr::com::ComPtr<mr::objsrv::IElement>& source,
                                  const mr::com::ComPtr<mr::objsrv::IElement>& mapping,
                                  const mr::com::ComPtr<mr::objsrv::IElement>& targetPort,
                                  mr::com::ComPtr<mr::objsrv::IElement>* result);
