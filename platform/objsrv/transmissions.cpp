// How signals travel on the network, as a system description says it:
//   system signal (group)  <- I-SIGNAL(-GROUP) ........... SYSTEM-SIGNAL(-GROUP)-REF
//   I-signal               <- I-SIGNAL-TRIGGERING ........ I-SIGNAL-REF | I-SIGNAL-GROUP-REF,
//                             in a physical channel of a cluster, naming the ECU's I-signal ports
//   signal triggering      <- PDU-TRIGGERING ............. I-SIGNAL-TRIGGERINGS/.../I-SIGNAL-TRIGGERING-REF,
//                             its I-PDU-REF the PDU
//   PDU triggering         <- FRAME-TRIGGERING ........... PDU-TRIGGERINGS/.../PDU-TRIGGERING-REF,
//                             its FRAME-REF the frame
// Files that leave out the PDU triggerings (extracts of a single ECU often do) still say which
// PDUs place the I-signal (I-SIGNAL-TO-I-PDU-MAPPING) and which frames place those PDUs
// (PDU-TO-FRAME-MAPPING); those give the PDUs and frames then. The directions come from the
// I-signal ports a triggering names, which sit in the ECU instances (of one ECU, when asked).
// Everything is read through the referrer index, so no look-up walks the model.
#include "platform/com/comerror.h"
#include "platform/objsrv/collection.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"

namespace mr::objsrv {

using com::Fail;

namespace {

int KindOf(IElement* e) {
  int k = -1;
  if (e) e->GetModelTypeId(&k);
  return k;
}

// The referrers of e of a kind, in the index's order.
QList<ComPtr<IElement>> ReferrersOf(IElement* e, int kind) {
  QList<ComPtr<IElement>> out;
  ComPtr<ICollection> c;
  if (!e || FAILED(e->GetReferrersOfKind(kind, &c)) || !c) return out;
  int n = 0;
  c->GetCount(&n);
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> x;
    if (c->GetItem(i, &x) == S_OK && x) out.append(x);
  }
  return out;
}

bool SameElement(IElement* a, IElement* b) {
  if (!a || !b) return a == b;
  QString ka, kb;
  a->GetKey(&ka);
  b->GetKey(&kb);
  return ka == kb;
}

void AddOnce(QList<ComPtr<IElement>>* list, const ComPtr<IElement>& e) {
  if (!e) return;
  for (const auto& x : *list)
    if (SameElement(x.Get(), e.Get())) return;
  list->append(e);
}

ComPtr<IElement> ParentOfKind(IElement* e, int kind) {
  ComPtr<IElement> p;
  if (!e || e->GetParent(&p) != S_OK || KindOf(p.Get()) != kind) return nullptr;
  return p;
}

ComPtr<IElement> ReferenceOf(IElement* e, Prop p) {
  ComPtr<IElement> t;
  if (!e || e->GetReference(p, &t) != S_OK) return nullptr;
  return t;
}

// The PDUs that place an I-signal and the frames that place those PDUs; in a channel, of those
// frames the ones a frame triggering of the channel names (all of them when it names none).
void PlacedIn(IElement* signal, SignalTransmission* t) {
  for (const auto& placement : ReferrersOf(signal, kind::kSignalPlacement))
    AddOnce(&t->pdus, ParentOfKind(placement.Get(), kind::kPdu));
  QList<ComPtr<IElement>> frames, triggered;
  for (const auto& pdu : t->pdus)
    for (const auto& mapping : ReferrersOf(pdu.Get(), kind::kPduToFrameMapping))
      AddOnce(&frames, ParentOfKind(mapping.Get(), kind::kFrame));
  if (t->channel)
    for (const auto& frame : frames)
      for (const auto& triggering : ReferrersOf(frame.Get(), kind::kFrameTriggering))
        if (SameElement(ParentOfKind(triggering.Get(), kind::kPhysicalChannel).Get(), t->channel.Get()))
          AddOnce(&triggered, frame);
  t->frames = triggered.isEmpty() ? frames : triggered;
}

// A transmission through one triggering: its channel and cluster, the PDU triggerings of the
// channel that name the triggering with their PDUs, and their frame triggerings with their
// frames; the directions of the ports the triggering names (of ecu only, when one is given).
// False when the triggering names ports of other ECUs only.
bool TransmissionThrough(IModelService& service, const ComPtr<IElement>& signal, const ComPtr<IElement>& triggering,
                         IElement* ecu, SignalTransmission* out) {
  SignalTransmission& t = *out;
  t.signal = signal;
  t.triggering = triggering;
  t.channel = ParentOfKind(triggering.Get(), kind::kPhysicalChannel);
  if (t.channel) t.cluster = ParentOfKind(t.channel.Get(), kind::kCommunicationCluster);
  for (const auto& pduTriggering : ReferrersOf(triggering.Get(), kind::kPduTriggering)) {
    AddOnce(&t.pdus, ReferenceOf(pduTriggering.Get(), Prop::TriggeredPdu));
    for (const auto& frameTriggering : ReferrersOf(pduTriggering.Get(), kind::kFrameTriggering))
      AddOnce(&t.frames, ReferenceOf(frameTriggering.Get(), Prop::TriggeredFrame));
  }
  if (t.pdus.isEmpty()) PlacedIn(signal.Get(), &t);
  QList<ReferenceEntry> ports;
  service.GetReferenceList(triggering.Get(), QString::fromLatin1(kSignalTriggeringPortsRole), &ports);
  bool others = false;
  for (const ReferenceEntry& port : ports) {
    if (!port.target) continue;
    if (ecu) {
      ComPtr<IElement> owner;
      port.target->GetTopLevelOwner(&owner);
      if (!SameElement(owner.Get(), ecu)) {
        others = true;
        continue;
      }
    }
    t.ports.append(port.target);
    QVariant direction;
    if (port.target->GetProperty(Prop::CommunicationDirection, &direction) != S_OK) continue;
    t.directions |= direction.toInt() == 1 ? kTransmitted : kReceived;
  }
  return !others || !t.ports.isEmpty();
}

}  // namespace

HRESULT Model::GetSignalTransmissions(IElement* signal, IElement* ecu, QList<SignalTransmission>* out) {
  if (!out) return E_POINTER;
  out->clear();
  if (!signal || ElemOf(signal) == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("No signal of this model given."));
  if (ecu && (ElemOf(ecu) == kNoElem || KindOf(ecu) != kind::kEcuInstance))
    return Fail(E_INVALIDARG, QStringLiteral("The ECU given is no ECU instance of this model."));
  const int k = KindOf(signal);
  QList<ComPtr<IElement>> networkSignals;
  if (k == kind::kMappedSignal) {
    networkSignals.append(ComPtr<IElement>(signal));
  } else if (k == kind::kSignal || k == kind::kSignalGroup) {
    networkSignals = ReferrersOf(signal, kind::kMappedSignal);
  } else {
    return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 is no signal, signal group or I-signal.").arg(WithArticle(KindName(k), true)));
  }
  for (const auto& networkSignal : networkSignals) {
    const QList<ComPtr<IElement>> triggerings = ReferrersOf(networkSignal.Get(), kind::kSignalTriggering);
    if (triggerings.isEmpty()) {
      SignalTransmission t;
      t.signal = networkSignal;
      PlacedIn(networkSignal.Get(), &t);
      out->append(std::move(t));
      continue;
    }
    for (const auto& triggering : triggerings) {
      SignalTransmission t;
      if (TransmissionThrough(*this, networkSignal, triggering, ecu, &t)) out->append(std::move(t));
    }
  }
  return out->isEmpty() ? S_FALSE : S_OK;
}

HRESULT Model::GetNetworkText(IElement* network, QString* out) {
  if (!out) return E_POINTER;
  out->clear();
  if (!network) return S_FALSE;
  if (ElemOf(network) == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("No element of this model given."));
  network->GetShortName(out);
  if (KindOf(network) == kind::kPhysicalChannel) {
    // A cluster's only channel is the cluster; of several, the channel is named too.
    if (auto cluster = ParentOfKind(network, kind::kCommunicationCluster)) {
      QString name;
      cluster->GetShortName(&name);
      ComPtr<ICollection> channels;
      int n = 0;
      if (SUCCEEDED(cluster->GetChildrenOfKind(kind::kPhysicalChannel, &channels)) && channels) channels->GetCount(&n);
      *out = n == 1 ? name : name + QLatin1Char('/') + *out;
    }
  }
  return S_OK;
}

}  // namespace mr::objsrv
