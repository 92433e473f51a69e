// At service start: when the machine tree's "Software\Brivanor\Service" value
// "bVexoSrvLoad" is nonzero, VexoSrv's Application is created over the session
// bus, initialised and let go. Every failure is silent.
#pragma once

namespace brvservice {

bool VexoSrvLoadWanted();
void LoadVexoSrvIfWanted();

}  // namespace brvservice
