// The interface of the sound driver module (vkrsnd.so): the version it must
// answer, the eight callbacks the library hands it and its fourteen entries,
// exported under plain C names.
#pragma once

#include <cstdint>

namespace plat::snddrv {

// The module is reached through plain C names, which carry no parameter types, so a changed
// signature or callback order below would still load and then be called with the wrong arguments;
// this number is what lets the two sides tell that they disagree. It has the type versionentry
// returns, so the answer compares directly. Being constexpr, it is compiled into each side
// separately: after a change to it, both the library and the module have to be rebuilt. The
// compiler does not catch every mix-up either: abortmessage, debugprint and textprint share the
// type textcallback, so swapping them in a setfunctions call still builds.
constexpr int32_t interfaceversion = 0x100002;

// Callbacks, in the order setfunctions takes them.
using mixcallback = void (*)(void *buffer, int32_t frames);
using freechancallback = void (*)(int32_t channel);
using textcallback = void (*)(const char *format, ...);
using servercallback = void (*)();
using vectorcallback = void (*)(int32_t azimuth, int32_t elevation, float *vector);
using convertcallback = int32_t (*)(const void *source, int32_t sourcerep, int32_t sourcechannels, int32_t first,
                                    int32_t last, int32_t frames, void *destination, int32_t destinationrep,
                                    int32_t destinationchannels);

using versionentry = int32_t (*)();
using setfunctionsentry = void (*)(mixcallback mix, freechancallback freechan, textcallback abortmessage,
                                   textcallback debugprint, servercallback server, textcallback textprint,
                                   vectorcallback vector, convertcallback convert);

using capsentry = int32_t (*)(void *window);
using startentry = int32_t (*)(int32_t mode, void *window);
using stopentry = void (*)();
using recordstartentry = int32_t (*)(int32_t, int32_t, int32_t, int32_t);
using recordpacketentry = int32_t (*)(int32_t);
using recordstopentry = void (*)();
using serveentry = void (*)();
using create3dbufentry = int32_t (*)(int32_t channels, int32_t representation, int32_t rate, int32_t frames,
                                     int32_t loopstart, int32_t loopend, const void *data);
using removebufentry = void (*)(int32_t buffer);
using play3dentry = int32_t (*)(int32_t buffer, int32_t channel, int32_t looped, int32_t rate, int32_t volume,
                                int32_t azimuth, int32_t elevation);
using pos3dentry = void (*)(int32_t channel, int32_t azimuth, int32_t elevation);
using volentry = void (*)(int32_t channel, int32_t volume);
using rateentry = void (*)(int32_t channel, int32_t rate);
using stopbufentry = void (*)(int32_t channel);

}  // namespace plat::snddrv
