// A song of a packet, ready to play: the complete initial state of its transport plus its level.
// Starting or switching to a song on the audio thread is a copy of this record.
#pragma once

#include "lib/transport.h"

namespace veltano {

struct Song {
  Transport transport;
  float level = 0;
};

}  // namespace veltano
