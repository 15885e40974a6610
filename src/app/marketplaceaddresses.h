#pragma once
// The marketplace addresses the program starts from.  The settings may hold others
// (Options/APIServer, SystemData/KPSIPAddress); these are the defaults.

namespace lwb {

// Where every marketplace request goes.
inline constexpr char kProductionApiServer[] = "https://api.kivo.example/ws/api.dll";

// Words that mark the marketplace's internal test hosts.  A stored API address holding
// one of them (after its first character) is set back to the production address at
// start, so a build used in-house never keeps talking to a test host.
inline constexpr const char* kInternalTestHostWords[] = {"staging.", "internal."};

// The marketplace's picture service.
inline constexpr char kPictureServiceUrl[] = "https://pictures.kivo.example/ws/kps.dll";

}  // namespace lwb
