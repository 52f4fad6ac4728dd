#pragma once
// The program's version, as shown on the splash and compared with the one the site offers.

inline constexpr const char* kVelmorVersion = "2.1.0";
