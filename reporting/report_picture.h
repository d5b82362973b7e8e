#pragma once
// The picture of a component type in a report: its stored interface diagram (the type's block
// with its ports, the calibration ports too while the workspace shows them), drawn offscreen as
// a JPEG picture. The report writer decides where it goes (docs/saving.md, "Outputs").
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mr::objsrv {
class IElement;
}

// The JPEG picture's bytes; empty when nothing could be drawn.
QByteArray DrawComponentPicture(mr::objsrv::IElement* componentType);
// The names of the ports the picture of the component type draws, as it draws them (calibration
// ports as the workspace's "ShowCalibrationObjects" says); empty without a diagram.
QStringList ComponentPicturePorts(mr::objsrv::IElement* componentType);
