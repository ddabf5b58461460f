// The Ogg Vorbis decoder: stb_vorbis from Debian's libstb-dev, compiled here once for the desktop and
// the browser alike (engine/audio/AudioClip.cpp calls it). Only decoding from memory is used.
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>
