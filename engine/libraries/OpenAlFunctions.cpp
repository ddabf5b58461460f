// OpenAL Soft: sound. A silent run (headless, or no sound device) never opens it.
// The functions the engine calls, each passed on to the library (LateLibrary.h says why).

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/libraries/LateLibrary.h"

namespace {

// Gives every function below the same LateLibrary, so they share one handle and one lock. Being a
// local static, it is built on the first call, whichever function makes it, and does not depend on
// the order in which other files' globals are set up. Building it only stores the two strings; the
// library is opened when a symbol is first asked for.
engine::libraries::LateLibrary& openAl() {
    static engine::libraries::LateLibrary library("libopenal.so.1", "sound");
    return library;
}

}  // namespace

// The last two arguments are pasted as they stand, so the second list must repeat the parameter
// names in the header's order; a function without parameters passes two empty pairs. For example,
// alGenSources(1, &id) looks up "alGenSources" through openAl, keeps the pointer in that
// function's own static and calls it with (n, sources). The lookup goes through the library's
// handle, so it finds the library's function and not the definition of the same name made here. If
// the lookup throws, the static stays unset.
MOLTRIP_LATE_FUNCTION(openAl, void, alBufferData,
                      (ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei freq),
                      (buffer, format, data, size, freq))
MOLTRIP_LATE_FUNCTION(openAl, void, alDeleteBuffers, (ALsizei n, const ALuint* buffers), (n, buffers))
MOLTRIP_LATE_FUNCTION(openAl, void, alDeleteSources, (ALsizei n, const ALuint* sources), (n, sources))
MOLTRIP_LATE_FUNCTION(openAl, void, alDistanceModel, (ALenum distanceModel), (distanceModel))
MOLTRIP_LATE_FUNCTION(openAl, void, alGenBuffers, (ALsizei n, ALuint* buffers), (n, buffers))
MOLTRIP_LATE_FUNCTION(openAl, void, alGenSources, (ALsizei n, ALuint* sources), (n, sources))
MOLTRIP_LATE_FUNCTION(openAl, ALenum, alGetError, (), ())
MOLTRIP_LATE_FUNCTION(openAl, void, alGetSourcei, (ALuint source, ALenum param, ALint* value),
                      (source, param, value))
MOLTRIP_LATE_FUNCTION(openAl, void, alListenerf, (ALenum param, ALfloat value), (param, value))
MOLTRIP_LATE_FUNCTION(openAl, void, alSource3f,
                      (ALuint source, ALenum param, ALfloat value1, ALfloat value2, ALfloat value3),
                      (source, param, value1, value2, value3))
MOLTRIP_LATE_FUNCTION(openAl, void, alSourcePause, (ALuint source), (source))
MOLTRIP_LATE_FUNCTION(openAl, void, alSourcePlay, (ALuint source), (source))
MOLTRIP_LATE_FUNCTION(openAl, void, alSourceStop, (ALuint source), (source))
MOLTRIP_LATE_FUNCTION(openAl, void, alSourcef, (ALuint source, ALenum param, ALfloat value),
                      (source, param, value))
MOLTRIP_LATE_FUNCTION(openAl, void, alSourcei, (ALuint source, ALenum param, ALint value),
                      (source, param, value))
MOLTRIP_LATE_FUNCTION(openAl, ALCboolean, alcCloseDevice, (ALCdevice * device), (device))
MOLTRIP_LATE_FUNCTION(openAl, ALCcontext*, alcCreateContext, (ALCdevice * device, const ALCint* attrlist),
                      (device, attrlist))
MOLTRIP_LATE_FUNCTION(openAl, void, alcDestroyContext, (ALCcontext * context), (context))
MOLTRIP_LATE_FUNCTION(openAl, ALCcontext*, alcGetCurrentContext, (), ())
MOLTRIP_LATE_FUNCTION(openAl, void*, alcGetProcAddress, (ALCdevice * device, const ALCchar* funcname),
                      (device, funcname))
MOLTRIP_LATE_FUNCTION(openAl, ALCboolean, alcIsExtensionPresent, (ALCdevice * device, const ALCchar* extname),
                      (device, extname))
MOLTRIP_LATE_FUNCTION(openAl, ALCboolean, alcMakeContextCurrent, (ALCcontext * context), (context))
MOLTRIP_LATE_FUNCTION(openAl, ALCdevice*, alcOpenDevice, (const ALCchar* devicename), (devicename))
