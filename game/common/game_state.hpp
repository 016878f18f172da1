#pragma once

#include <cstdint>

// 1: music and sound effects on; 0: off. 1 at every start of the process and never stored; only
// the sound switch writes it.
extern int32_t MUSIC;
