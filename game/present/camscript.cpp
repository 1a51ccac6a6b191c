// The built-in camera scripts and their interpreter.
#include "present/camscript.h"

#include <algorithm>

#include "present/camctrl.h"
#include "present/camera.h"
#include "present/detail.h"
#include "present/director.h"
#include "present/params.h"
#include "present/wipe.h"

namespace {

// One command of the stream before it is laid out in bytes.
struct camcmd {
  // The opcode, 0 to 15 here, is interpreted in three places that must agree: layout writes its
  // operands, camscriptarglen gives their length in bytes, and scriptcommand reads them back. A
  // new or changed command has to be entered in all three, or every later command of the stream is
  // read from the wrong byte.
  uint8_t op;
  // What these mean depends on the opcode. Operands a command does not use are zero here and do
  // not reach the stream, so a wait takes four bytes in all although the struct has room for four
  // words.
  int16_t a, b, c, d;
  // Used by the glide alone, for its flag byte; the other builders leave it zero and layout does
  // not write it for them.
  uint8_t e;
};

namespace cs {
// Besides placing the eye, a jump sets director.lastjump when it runs, which lets the next glide
// of the script choose its own starting velocity. The x is passed through camscriptwiden at run
// time, so it is not necessarily the final coordinate; y and z are used as written.
constexpr camcmd jump(int16_t x, int16_t y, int16_t z) { return {0, x, y, z, 0, 0}; }
// n is the duration in ticks and is raised to 1 at run time if it is smaller. In f, bit 0 (value
// 1) sets the starting velocity if this is the first glide since a jump, and bit 1 (value 2) makes
// the eye pass the point still moving. With f at 0 the end velocity is zero and the starting
// velocity is left alone.
constexpr camcmd glide(int16_t x, int16_t y, int16_t z, int16_t n, uint8_t f) { return {1, x, y, z, n, f}; }
// The target is stored as one byte, so it must lie in 0..255; a negative number would come back as
// a large positive one.
constexpr camcmd target(int16_t t) { return {2, t, 0, 0, 0, 0}; }
// The target is a byte but the duration n is a full word, with a padding byte between them:
// blendtarget(24, 480) gives the operand bytes 24, 0, 0xE0, 0x01.
constexpr camcmd blendtarget(int16_t t, int16_t n) { return {3, t, n, 0, 0, 0}; }
// The look point's x is widened at run time in the same way as the eye's, so the two keep matching
// when director.widening changes.
constexpr camcmd look(int16_t x, int16_t y, int16_t z) { return {4, x, y, z, 0, 0}; }
// Laid out with five words like a glide, the fifth being a zero that the interpreter does not
// read.
constexpr camcmd blendlook(int16_t x, int16_t y, int16_t z, int16_t n) { return {5, x, y, z, n, 0}; }
// The level is stored as one byte, so it must lie in 0..255.
constexpr camcmd zoom(int16_t level) { return {6, level, 0, 0, 0, 0}; }
// The level is one byte, the duration n a signed word. The command only starts the zoom; a script
// that wants to see it finish has to wait as well.
constexpr camcmd zoomto(int16_t level, int16_t n) { return {7, level, n, 0, 0, 0}; }
// The one command that ends an update's run of commands. It is read back unsigned, and a wait of 0
// does not pause at all, because the interpreter loop goes on while director.wait is 0.
constexpr camcmd wait(int16_t ticks) { return {8, ticks, 0, 0, 0, 0}; }
constexpr camcmd detail(int16_t word) { return {9, word, 0, 0, 0, 0}; }
// A floor rather than a setting: at run time the larger of this and the configured player detail
// is used.
constexpr camcmd playerdetail(int16_t minimum) { return {10, minimum, 0, 0, 0, 0}; }
constexpr camcmd kind(int16_t k) { return {11, k, 0, 0, 0, 0}; }
// Also switches the main camera to zm_frame when it runs, so it replaces whatever zoom mode was in
// force.
constexpr camcmd framesize(int16_t size) { return {12, size, 0, 0, 0, 0}; }
// Both offsets are signed words and may be negative, as in aimoffset(-40, -30).
constexpr camcmd aimoffset(int16_t x, int16_t y) { return {13, x, y, 0, 0, 0}; }
// Has no operands, so it takes up just the two header bytes in the stream.
constexpr camcmd wipe() { return {14, 0, 0, 0, 0, 0}; }
// The size is read back unsigned and the duration n signed, both as full words, so sizes such as
// 1300 need no scaling.
constexpr camcmd blendsize(int16_t size, int16_t n) { return {15, size, n, 0, 0, 0}; }
}  // namespace cs

// The commands of all 94 scripts, script after script.
constexpr camcmd camscriptcmds[] = {
    // 0: stoppage glide
    cs::look(-598, 50, -4324),
    cs::zoom(85),
    cs::jump(2187, 550, -2516),
    cs::playerdetail(153),
    cs::detail(16),
    cs::wait(120),
    cs::blendlook(0, 0, 0, 1080),
    cs::zoomto(50, 480),
    cs::glide(1600, 700, -4700, 480, 2),
    cs::wait(480),
    cs::glide(1000, 1000, -4900, 600, 1),
    cs::wait(600),
    // 1: home team
    cs::playerdetail(255),
    cs::look(-600, 236, -427),
    cs::jump(-1200, 420, 365),
    cs::target(36),
    cs::zoomto(55, 360),
    cs::aimoffset(0, -30),
    cs::blendsize(1300, 360),
    cs::blendtarget(24, 480),
    cs::wait(240),
    // 2: stoppage
    cs::playerdetail(255),
    cs::look(240, 223, 168),
    cs::jump(-233, 556, 2736),
    cs::zoom(40),
    cs::zoomto(85, 480),
    cs::glide(-1072, 609, -2870, 240, 0),
    cs::wait(240),
    cs::glide(-621, 1118, 3762, 360, 2),
    cs::wait(360),
    // 3: idle shot
    cs::playerdetail(0),
    cs::look(627, 284, -3433),
    cs::jump(-1760, 1119, -3845),
    cs::zoom(60),
    cs::zoomto(75, 480),
    cs::glide(-585, 1408, -461, 480, 1),
    cs::wait(480),
    cs::glide(617, 769, 2569, 300, 1),
    cs::wait(300),
    cs::blendlook(457, 243, -3300, 240),
    cs::wait(240),
    // 4: stoppage
    cs::playerdetail(0),
    cs::look(231, 188, -368),
    cs::jump(743, 598, 1129),
    cs::zoomto(55, 480),
    cs::aimoffset(-40, 30),
    cs::blendsize(900, 240),
    cs::blendtarget(24, 240),
    cs::wait(120),
    // 5: away box
    cs::playerdetail(200),
    cs::look(-950, 219, 900),
    cs::jump(-1900, 600, 900),
    cs::target(45),
    cs::wait(120),
    // 6: away box
    cs::playerdetail(0),
    cs::look(-950, 61, -900),
    cs::jump(-1900, 600, 900),
    cs::zoom(40),
    cs::zoomto(65, 360),
    cs::glide(-1900, 600, 900, 600, 1),
    cs::wait(600),
    cs::glide(-1900, 600, -900, 600, 1),
    cs::wait(600),
    // 7: away box
    cs::playerdetail(0),
    cs::look(-950, 110, -900),
    cs::jump(-1900, 600, -900),
    cs::zoom(60),
    cs::glide(-1900, 600, -900, 480, 1),
    cs::wait(480),
    // 8: faceoff wait
    cs::playerdetail(200),
    cs::look(-319, 266, -2761),
    cs::jump(-1049, 722, -2405),
    cs::zoom(40),
    cs::detail(48),
    cs::wait(360),
    cs::wait(360),
    cs::wait(240),
    cs::zoomto(85, 240),
    cs::glide(1427, 1682, 71, 240, 2),
    cs::wait(240),
    cs::glide(-1393, 1764, 627, 480, 2),
    cs::wait(480),
    cs::wait(120),
    // 9: faceoff wait
    cs::playerdetail(100),
    cs::look(290, 111, 3604),
    cs::jump(-795, 994, 516),
    cs::zoom(60),
    cs::detail(48),
    cs::wait(240),
    cs::wait(360),
    cs::wait(240),
    cs::blendsize(1300, 360),
    cs::zoomto(75, 240),
    cs::glide(-142, 1556, -418, 600, 2),
    cs::wait(600),
    cs::aimoffset(40, 0),
    cs::glide(-654, 888, -3443, 240, 1),
    cs::wait(240),
    cs::wait(240),
    // 10: faceoff wait
    cs::playerdetail(255),
    cs::look(591, 163, 51),
    cs::jump(5, 816, 290),
    cs::detail(0),
    cs::zoomto(45, 360),
    cs::aimoffset(-40, 0),
    cs::wait(240),
    // 11: overview
    cs::playerdetail(100),
    cs::look(190, 72, 1054),
    cs::jump(-494, 419, -1826),
    cs::zoom(70),
    cs::detail(0),
    cs::wait(360),
    cs::wait(240),
    cs::wait(360),
    cs::zoomto(45, 480),
    cs::glide(463, 503, 831, 360, 0),
    cs::wait(360),
    cs::glide(-54, 1175, 3597, 480, 2),
    cs::wait(480),
    cs::wait(360),
    // 12: overview
    cs::playerdetail(255),
    cs::look(-887, 213, -1157),
    cs::jump(-558, 1989, 4148),
    cs::zoom(60),
    cs::detail(16),
    cs::wait(120),
    cs::wait(120),
    cs::wait(360),
    cs::blendsize(1300, 360),
    cs::zoomto(65, 240),
    cs::glide(633, 1860, -1370, 360, 1),
    cs::wait(360),
    cs::aimoffset(0, 0),
    cs::glide(-1406, 768, 1687, 480, 1),
    cs::wait(480),
    cs::wait(360),
    // 13: overview
    cs::playerdetail(200),
    cs::look(978, 161, 4008),
    cs::jump(1851, 1080, 639),
    cs::zoom(50),
    cs::glide(1355, 1928, 4192, 480, 0),
    cs::glide(-393, 677, -1802, 480, 2),
    cs::wait(480),
    // 14: idle shot
    cs::playerdetail(100),
    cs::look(-674, 82, -1299),
    cs::jump(-530, 890, -2175),
    cs::zoom(40),
    cs::aimoffset(0, 30),
    cs::blendsize(900, 360),
    cs::zoomto(85, 480),
    cs::glide(-820, 1348, -2033, 300, 2),
    // 15: stoppage
    cs::playerdetail(255),
    cs::look(-448, 83, -202),
    cs::jump(417, 645, -1494),
    cs::zoomto(85, 360),
    cs::aimoffset(-40, -30),
    // 16: idle shot
    cs::playerdetail(153),
    cs::look(-874, 65, -68),
    cs::jump(-87, 372, 141),
    cs::zoom(70),
    cs::glide(823, 627, 469, 600, 0),
    cs::glide(1958, 1215, 1168, 300, 0),
    // 17: stoppage
    cs::playerdetail(200),
    cs::look(-50, 263, -3028),
    cs::jump(427, 1381, 469),
    cs::zoom(50),
    cs::glide(-679, 2000, 3671, 480, 0),
    cs::wait(480),
    // 18: goal
    cs::playerdetail(255),
    cs::look(-252, 111, -3900),
    cs::jump(417, 706, -3900),
    cs::zoom(40),
    cs::zoomto(85, 480),
    cs::glide(-341, 940, -3900, 480, 2),
    cs::wait(480),
    cs::glide(-1057, 690, -3900, 360, 2),
    cs::wait(360),
    // 19: penalty box
    cs::playerdetail(153),
    cs::look(370, 287, 1061),
    cs::jump(-1923, 1979, -2094),
    cs::zoom(60),
    cs::zoomto(45, 240),
    cs::glide(-1415, 1688, -3359, 240, 2),
    cs::wait(240),
    cs::glide(-1959, 1679, 3710, 360, 2),
    cs::wait(360),
    // 20: idle shot
    cs::playerdetail(0),
    cs::look(72, 233, 563),
    cs::jump(-1045, 1948, -1584),
    cs::zoom(50),
    cs::glide(1347, 1610, 788, 600, 2),
    cs::glide(-1857, 539, -1114, 600, 1),
    // 21: ceremony
    cs::playerdetail(200),
    cs::look(421, 30, 3274),
    cs::jump(-1091, 2812, -2357),
    cs::zoom(60),
    cs::detail(0),
    cs::wait(240),
    cs::wait(360),
    cs::wait(240),
    cs::wait(120),
    cs::wait(120),
    cs::wait(360),
    cs::wait(360),
    cs::zoomto(85, 360),
    cs::glide(1686, 2851, 3255, 600, 1),
    cs::wait(600),
    cs::aimoffset(40, 30),
    cs::glide(1174, 2413, -80, 480, 0),
    cs::wait(480),
    cs::blendsize(1300, 240),
    cs::blendlook(136, 8, -3174, 480),
    cs::wait(480),
    cs::blendtarget(24, 480),
    cs::glide(-1234, 3387, 1604, 480, 1),
    cs::wait(480),
    cs::zoomto(85, 360),
    cs::glide(1619, 2307, 3416, 240, 2),
    cs::wait(240),
    cs::aimoffset(-40, 30),
    cs::blendlook(307, 69, -3373, 480),
    cs::wait(480),
    cs::glide(-971, 1741, -2386, 600, 1),
    cs::wait(600),
    cs::glide(-1528, 2487, 966, 360, 1),
    cs::wait(360),
    cs::wait(120),
    // 22: ceremony
    cs::playerdetail(255),
    cs::look(197, 49, 1796),
    cs::jump(210, 2740, -1256),
    cs::zoom(60),
    cs::detail(4),
    cs::wait(240),
    cs::wait(360),
    cs::wait(120),
    cs::wait(240),
    cs::wait(240),
    cs::wait(360),
    cs::blendsize(1300, 240),
    cs::zoomto(65, 360),
    cs::glide(-1319, 3351, 1300, 240, 0),
    cs::wait(240),
    cs::aimoffset(40, 30),
    cs::glide(-263, 2767, -2673, 300, 1),
    cs::wait(300),
    cs::blendsize(600, 240),
    cs::blendlook(277, 226, -1414, 240),
    cs::wait(240),
    cs::blendtarget(24, 240),
    cs::glide(-838, 3289, 389, 240, 2),
    cs::wait(240),
    cs::zoomto(85, 360),
    cs::glide(-1610, 2929, 1695, 360, 2),
    cs::wait(360),
    cs::aimoffset(40, -30),
    cs::blendlook(319, 42, -2887, 360),
    cs::wait(360),
    cs::wait(360),
    // 23: home box
    cs::playerdetail(255),
    cs::look(950, 270, -900),
    cs::jump(1900, 600, -900),
    cs::target(52),
    cs::wait(120),
    // 24: home box
    cs::playerdetail(200),
    cs::look(950, 281, -900),
    cs::jump(1900, 600, 900),
    cs::zoom(70),
    cs::zoomto(55, 240),
    cs::glide(1900, 600, -900, 360, 2),
    cs::wait(360),
    cs::glide(1900, 600, 900, 240, 2),
    cs::wait(240),
    // 25: idle shot
    cs::playerdetail(100),
    cs::look(499, 36, -2453),
    cs::jump(1468, 1362, 498),
    cs::aimoffset(0, 0),
    cs::zoomto(45, 480),
    cs::glide(21, 301, -4153, 480, 1),
    // 26: away team
    cs::playerdetail(255),
    cs::look(-600, 173, -499),
    cs::jump(-1200, 565, -343),
    cs::target(24),
    cs::zoomto(65, 480),
    cs::aimoffset(-40, 0),
    cs::blendsize(1300, 360),
    cs::blendtarget(24, 240),
    cs::wait(360),
    // 27: away team
    cs::playerdetail(255),
    cs::look(-600, 86, -328),
    cs::jump(1200, 535, 278),
    cs::zoom(50),
    cs::target(30),
    cs::detail(4),
    cs::wait(360),
    cs::wait(240),
    cs::wait(240),
    cs::wait(120),
    cs::wait(360),
    cs::wait(360),
    cs::zoomto(45, 360),
    cs::glide(1200, 382, 178, 360, 0),
    cs::wait(360),
    cs::aimoffset(40, 0),
    cs::glide(-1200, 587, -423, 480, 2),
    cs::wait(480),
    cs::wait(240),
    // 28: away team
    cs::playerdetail(100),
    cs::look(-600, 27, -408),
    cs::jump(1200, 406, 586),
    cs::zoom(70),
    cs::zoomto(45, 480),
    cs::glide(-1200, 628, -172, 300, 1),
    cs::wait(300),
    cs::wait(360),
    // 29: away team
    cs::playerdetail(100),
    cs::look(600, 221, 574),
    cs::jump(1200, 639, 408),
    cs::target(36),
    cs::zoomto(85, 360),
    cs::aimoffset(-40, -30),
    cs::blendsize(1300, 360),
    cs::blendtarget(24, 480),
    cs::wait(360),
    // 30: home team
    cs::playerdetail(100),
    cs::look(-600, 172, 272),
    cs::jump(1200, 462, -342),
    cs::target(36),
    cs::zoomto(85, 360),
    cs::aimoffset(-40, 30),
    cs::blendsize(1300, 360),
    cs::blendtarget(13, 240),
    cs::wait(120),
    // 31: home team
    cs::playerdetail(100),
    cs::look(-600, 15, -40),
    cs::jump(-1200, 338, 306),
    cs::target(52),
    cs::zoomto(75, 480),
    cs::aimoffset(40, -30),
    cs::blendsize(900, 360),
    cs::blendtarget(0, 480),
    cs::wait(120),
    // 32: home team
    cs::playerdetail(100),
    cs::look(600, 34, -229),
    cs::jump(1200, 443, -393),
    cs::target(45),
    cs::zoomto(65, 240),
    cs::aimoffset(40, 30),
    cs::blendsize(900, 360),
    cs::blendtarget(24, 480),
    cs::wait(240),
    // 33: faceoff
    cs::playerdetail(255),
    cs::target(13),
    cs::jump(-100, 3000, 0),
    cs::zoom(50),
    cs::zoomto(79, 360),
    cs::glide(0, 3000, 40, 300, 2),
    cs::wait(300),
    cs::glide(100, 3000, 0, 300, 1),
    cs::wait(300),
    // 34: idle shot
    cs::playerdetail(255),
    cs::look(897, 76, 2734),
    cs::jump(841, 1220, 3605),
    cs::zoom(70),
    cs::detail(48),
    cs::wait(360),
    cs::zoomto(55, 480),
    cs::glide(480, 1388, -1423, 360, 1),
    cs::wait(360),
    cs::wait(360),
    // 35: home box
    cs::playerdetail(255),
    cs::look(950, 244, -900),
    cs::jump(1900, 600, -900),
    cs::zoom(50),
    cs::glide(1900, 600, -900, 600, 2),
    cs::glide(1900, 600, -900, 600, 1),
    cs::wait(600),
    // 36: review
    cs::playerdetail(255),
    cs::look(-41, 203, -4101),
    cs::jump(1493, 1078, -3942),
    cs::zoom(40),
    cs::zoomto(85, 360),
    cs::glide(-1164, 1409, 4107, 360, 0),
    cs::glide(-1144, 1317, -3408, 480, 2),
    cs::wait(480),
    // 37: review
    cs::playerdetail(200),
    cs::look(-993, 156, -1062),
    cs::jump(101, 1698, 57),
    cs::zoom(50),
    cs::zoomto(85, 480),
    cs::glide(-941, 1468, -1349, 600, 2),
    cs::glide(1245, 1471, 2257, 600, 0),
    cs::wait(600),
    // 38: review
    cs::playerdetail(0),
    cs::look(68, 17, 2),
    cs::jump(555, 1858, 3651),
    cs::zoom(70),
    cs::zoomto(65, 240),
    cs::glide(-1499, 450, -398, 480, 1),
    cs::wait(480),
    // 39: review
    cs::playerdetail(200),
    cs::look(314, 149, 14),
    cs::jump(-1800, 1470, -600),
    cs::zoom(50),
    cs::zoomto(45, 360),
    cs::glide(-930, 1868, -3030, 360, 0),
    cs::glide(1167, 1135, -1572, 600, 2),
    cs::wait(600),
    // 40: intermission
    cs::playerdetail(255),
    cs::look(-594, 280, 3435),
    cs::detail(48),
    cs::wait(240),
    cs::zoomto(85, 480),
    cs::wait(240),
    // 41: intermission
    cs::playerdetail(200),
    cs::look(-526, 232, 1849),
    cs::jump(-1648, 1814, -1515),
    cs::zoom(40),
    cs::zoomto(55, 240),
    cs::glide(1613, 3433, 3487, 300, 1),
    cs::wait(300),
    cs::aimoffset(40, -30),
    cs::glide(1055, 3145, 3167, 240, 2),
    cs::wait(240),
    cs::blendsize(1300, 360),
    cs::blendlook(-373, 210, 1933, 240),
    cs::wait(240),
    // 42: faceoff
    cs::playerdetail(100),
    cs::look(550, 45, -1100),
    cs::jump(1100, 900, 1100),
    cs::zoom(40),
    cs::glide(1100, 900, 1100, 300, 1),
    cs::glide(1100, 900, 3400, 360, 1),
    cs::wait(360),
    // 43: stoppage
    cs::playerdetail(0),
    cs::look(716, 179, -2403),
    cs::jump(-1701, 1324, 1747),
    cs::zoom(70),
    cs::glide(-1015, 1727, -989, 480, 1),
    cs::glide(-1057, 1941, -3487, 600, 2),
    cs::wait(600),
    // 44: ceremony
    cs::playerdetail(200),
    cs::look(-281, 229, 2234),
    cs::jump(-1456, 2461, -186),
    cs::zoom(40),
    cs::detail(16),
    cs::wait(360),
    cs::wait(120),
    cs::wait(240),
    cs::zoomto(55, 240),
    cs::glide(-26, 2580, 2287, 480, 2),
    cs::wait(480),
    cs::aimoffset(-40, 0),
    cs::glide(825, 1566, -2610, 360, 2),
    cs::wait(360),
    cs::blendsize(600, 240),
    cs::blendlook(-437, 174, -2007, 360),
    cs::wait(360),
    cs::blendtarget(13, 240),
    cs::glide(-787, 3238, 1361, 240, 1),
    cs::wait(240),
    cs::zoomto(65, 480),
    cs::glide(1466, 3015, -1253, 480, 2),
    cs::wait(480),
    cs::aimoffset(0, 0),
    cs::blendlook(-80, 109, 154, 360),
    cs::wait(360),
    cs::blendsize(900, 360),
    cs::glide(863, 1808, 320, 300, 1),
    cs::wait(300),
    cs::blendtarget(24, 480),
    cs::glide(-1582, 3316, 3175, 480, 1),
    cs::wait(480),
    cs::blendlook(-649, 65, -153, 480),
    cs::wait(480),
    cs::wait(120),
    // 45: idle shot
    cs::playerdetail(255),
    cs::look(-531, 86, -4095),
    cs::jump(-61, 1186, 2457),
    cs::detail(48),
    cs::wait(240),
    // 46: idle shot
    cs::playerdetail(100),
    cs::look(-348, 88, 2552),
    cs::jump(807, 1490, -2468),
    cs::detail(16),
    cs::wait(240),
    // 47: stoppage
    cs::playerdetail(0),
    cs::look(-728, 190, -2537),
    cs::jump(1197, 1632, 1849),
    cs::zoom(50),
    cs::zoomto(65, 480),
    cs::glide(-1872, 1026, -162, 300, 1),
    cs::glide(-1458, 840, -3473, 600, 0),
    cs::wait(600),
    // 48: idle shot
    cs::playerdetail(100),
    cs::look(226, 205, 4175),
    cs::jump(222, 402, 11),
    cs::detail(16),
    cs::wait(120),
    // 49: stoppage
    cs::playerdetail(255),
    cs::look(-908, 133, -2511),
    cs::jump(1919, 368, -3350),
    cs::zoom(50),
    cs::glide(1977, 1658, -2741, 360, 2),
    // 50: stoppage
    cs::playerdetail(153),
    cs::look(656, 100, 4005),
    cs::jump(607, 944, 3098),
    cs::zoomto(85, 360),
    cs::aimoffset(40, -30),
    cs::blendsize(900, 240),
    cs::blendtarget(13, 480),
    // 51: stoppage
    cs::playerdetail(200),
    cs::look(-609, 110, -3104),
    cs::jump(-1246, 1802, 2683),
    cs::detail(0),
    cs::zoomto(55, 240),
    cs::aimoffset(0, -30),
    cs::wait(360),
    // 52: celebration
    cs::playerdetail(200),
    cs::look(-234, 295, -3900),
    cs::jump(1350, 683, -3900),
    cs::zoom(40),
    cs::zoomto(55, 240),
    cs::glide(1257, 1142, -3900, 240, 0),
    cs::wait(240),
    cs::glide(399, 625, 3900, 360, 0),
    cs::wait(360),
    // 53: ceremony
    cs::playerdetail(100),
    cs::look(-491, 252, 2027),
    cs::jump(809, 1819, -3487),
    cs::zoom(50),
    cs::detail(0),
    cs::wait(240),
    cs::wait(360),
    cs::zoomto(85, 360),
    cs::glide(31, 1613, 1997, 480, 0),
    cs::wait(480),
    cs::aimoffset(40, -30),
    cs::glide(1306, 2039, -218, 240, 0),
    cs::wait(240),
    cs::blendsize(1300, 240),
    cs::blendlook(244, 84, -22, 480),
    cs::wait(480),
    cs::blendtarget(13, 480),
    cs::glide(-1248, 2295, -239, 300, 2),
    cs::wait(300),
    cs::glide(-276, 2287, -2158, 480, 2),
    cs::wait(480),
    cs::blendlook(-391, 123, 1009, 360),
    cs::wait(360),
    cs::glide(-812, 2413, 2983, 360, 0),
    cs::wait(360),
    cs::wait(240),
    // 54: celebration
    cs::playerdetail(153),
    cs::look(-80, 42, 3900),
    cs::jump(-1122, 602, 3900),
    cs::zoom(40),
    cs::blendsize(600, 360),
    cs::blendtarget(24, 480),
    cs::zoomto(65, 360),
    cs::zoomto(65, 480),
    cs::glide(1325, 1108, -3900, 600, 2),
    cs::aimoffset(40, -30),
    cs::glide(-547, 792, 3900, 240, 1),
    cs::wait(240),
    // 55: celebration
    cs::playerdetail(200),
    cs::look(-218, 203, 3900),
    cs::jump(-1029, 678, 3900),
    cs::zoom(70),
    cs::zoomto(65, 240),
    cs::glide(568, 596, -3900, 300, 0),
    cs::wait(300),
    cs::glide(323, 675, 3900, 240, 1),
    cs::wait(240),
    // 56: celebration
    cs::playerdetail(100),
    cs::look(480, 243, 3900),
    cs::jump(-446, 719, -3900),
    cs::zoom(70),
    cs::target(52),
    cs::detail(4),
    cs::wait(120),
    cs::wait(240),
    cs::wait(120),
    cs::wait(360),
    cs::wait(240),
    cs::wait(360),
    cs::wait(120),
    cs::wait(120),
    cs::wait(360),
    cs::wait(360),
    cs::wait(360),
    cs::wait(120),
    cs::wait(120),
    cs::wait(360),
    cs::wait(240),
    cs::wait(240),
    cs::wait(360),
    cs::wait(240),
    cs::zoomto(85, 480),
    cs::glide(613, 1063, 3900, 360, 1),
    cs::wait(360),
    cs::aimoffset(0, 0),
    cs::glide(-1431, 862, 3900, 300, 0),
    cs::wait(300),
    cs::blendsize(900, 360),
    cs::blendlook(-636, 38, -3900, 240),
    cs::wait(240),
    cs::blendtarget(24, 480),
    cs::glide(1491, 965, 3900, 360, 1),
    cs::wait(360),
    cs::zoomto(85, 240),
    cs::glide(1132, 545, 3900, 600, 2),
    cs::wait(600),
    cs::blendlook(-478, 99, -3900, 480),
    cs::wait(480),
    cs::glide(440, 679, 3900, 600, 1),
    cs::wait(600),
    cs::glide(-472, 680, -3900, 480, 2),
    cs::wait(480),
    cs::blendlook(-626, 138, 3900, 360),
    cs::wait(360),
    cs::glide(-1184, 1095, -3900, 480, 2),
    cs::wait(480),
    cs::wait(120),
    // 57: idle shot
    cs::playerdetail(153),
    cs::look(607, 245, 898),
    cs::jump(-314, 1324, 3233),
    cs::zoom(50),
    cs::aimoffset(-40, 30),
    cs::zoomto(75, 360),
    cs::glide(944, 698, -1069, 600, 2),
    // 58: celebration
    cs::playerdetail(153),
    cs::look(679, 17, -3900),
    cs::jump(-1462, 898, -3900),
    cs::zoom(50),
    cs::blendsize(600, 240),
    cs::blendtarget(0, 480),
    cs::zoomto(85, 360),
    cs::zoomto(65, 360),
    cs::glide(1094, 846, 3900, 600, 0),
    cs::aimoffset(0, -30),
    cs::glide(1182, 1168, 3900, 480, 0),
    cs::wait(480),
    // 59: celebration
    cs::playerdetail(153),
    cs::look(-405, 12, -3900),
    cs::jump(1261, 421, -3900),
    cs::zoom(70),
    cs::target(52),
    cs::detail(48),
    cs::wait(240),
    cs::wait(240),
    cs::wait(240),
    cs::wait(360),
    cs::wait(360),
    cs::wait(360),
    cs::wait(120),
    cs::wait(240),
    cs::wait(360),
    cs::wait(120),
    cs::wait(240),
    cs::wait(360),
    cs::wait(360),
    cs::wait(240),
    cs::wait(360),
    cs::wait(360),
    cs::wait(360),
    cs::wait(240),
    cs::zoomto(45, 240),
    cs::glide(226, 1087, 3900, 300, 0),
    cs::wait(300),
    cs::aimoffset(0, -30),
    cs::glide(-1326, 949, -3900, 480, 2),
    cs::wait(480),
    cs::blendsize(1300, 240),
    cs::blendlook(-587, 200, -3900, 480),
    cs::wait(480),
    cs::blendtarget(0, 480),
    cs::glide(52, 961, -3900, 600, 2),
    cs::wait(600),
    cs::zoomto(75, 480),
    cs::glide(968, 470, -3900, 240, 2),
    cs::wait(240),
    cs::blendlook(-741, 96, 3900, 240),
    cs::wait(240),
    cs::glide(911, 1136, -3900, 360, 2),
    cs::wait(360),
    cs::glide(-144, 940, -3900, 480, 2),
    cs::wait(480),
    cs::blendlook(-155, 140, 3900, 360),
    cs::wait(360),
    cs::glide(-769, 1013, 3900, 360, 2),
    cs::wait(360),
    cs::wait(360),
    // 60: home box
    cs::playerdetail(255),
    cs::look(950, 152, 900),
    cs::jump(1900, 600, -900),
    cs::target(24),
    cs::detail(48),
    cs::wait(120),
    // 61: away box
    cs::playerdetail(0),
    cs::look(-950, 31, -900),
    cs::jump(-1900, 600, -900),
    cs::target(24),
    cs::detail(16),
    cs::wait(360),
    // 62: idle shot
    cs::playerdetail(0),
    cs::look(-228, 255, 1000),
    cs::jump(973, 1204, 1230),
    cs::zoom(70),
    cs::zoomto(45, 360),
    cs::glide(-204, 1191, 1306, 360, 2),
    cs::glide(-489, 1292, 4071, 240, 2),
    cs::wait(240),
    // 63: intermission
    cs::playerdetail(0),
    cs::look(-708, 28, 1874),
    cs::jump(494, 2783, -2022),
    cs::zoom(70),
    cs::zoomto(65, 480),
    cs::glide(1535, 1828, -2420, 300, 1),
    cs::wait(300),
    cs::aimoffset(40, 0),
    cs::glide(-721, 2990, 3332, 300, 0),
    cs::wait(300),
    cs::blendlook(-662, 226, -1257, 240),
    cs::wait(240),
    // 64: idle shot
    cs::playerdetail(255),
    cs::look(539, 197, 1235),
    cs::jump(-1376, 886, 2197),
    cs::zoom(60),
    cs::zoomto(45, 360),
    cs::glide(-444, 343, 1027, 600, 2),
    cs::wait(600),
    cs::glide(-1340, 737, 3752, 360, 2),
    cs::wait(360),
    cs::blendlook(688, 22, 236, 240),
    cs::wait(240),
    // 65: overview
    cs::playerdetail(0),
    cs::look(736, 50, -2589),
    cs::jump(-1405, 1014, -4172),
    cs::detail(0),
    cs::wait(360),
    // 66: idle shot
    cs::playerdetail(0),
    cs::look(-920, 41, -300),
    cs::jump(893, 791, -1102),
    cs::zoomto(55, 480),
    cs::aimoffset(40, -30),
    cs::blendsize(900, 240),
    cs::blendtarget(13, 240),
    // 67: idle shot
    cs::playerdetail(153),
    cs::look(919, 180, 71),
    cs::jump(1107, 683, 3586),
    cs::zoom(40),
    cs::glide(662, 514, 408, 240, 0),
    cs::glide(1589, 385, 274, 480, 0),
    // 68: intermission
    cs::playerdetail(153),
    cs::look(-593, 175, 2169),
    cs::jump(570, 2971, 265),
    cs::zoomto(65, 480),
    cs::aimoffset(0, -30),
    cs::blendsize(900, 360),
    cs::wait(120),
    // 69: intermission
    cs::playerdetail(153),
    cs::look(-552, 299, -3079),
    cs::detail(16),
    cs::zoomto(55, 480),
    cs::wait(360),
    // 70: intermission
    cs::playerdetail(0),
    cs::look(-426, 123, 628),
    cs::detail(0),
    cs::wait(120),
    cs::zoomto(85, 480),
    cs::wait(120),
    // 71: stoppage
    cs::playerdetail(100),
    cs::look(28, 284, 3406),
    cs::jump(-1446, 1841, -2222),
    cs::zoom(40),
    cs::zoomto(85, 240),
    cs::glide(-1233, 1896, -3095, 240, 2),
    cs::aimoffset(-40, 0),
    cs::glide(-1753, 1244, -2907, 600, 2),
    cs::blendsize(1300, 240),
    cs::blendlook(825, 157, -710, 360),
    cs::blendtarget(0, 480),
    cs::glide(-1405, 1257, -3497, 240, 1),
    cs::glide(896, 332, -2765, 600, 0),
    cs::blendlook(-861, 174, 510, 360),
    cs::glide(-942, 882, 694, 300, 0),
    cs::glide(-312, 1644, -318, 600, 0),
    cs::wait(600),
    cs::blendlook(656, 264, 3693, 240),
    cs::wait(240),
    // 72: idle shot
    cs::playerdetail(200),
    cs::look(773, 287, -647),
    cs::jump(-1631, 873, -334),
    cs::zoom(60),
    cs::zoomto(65, 240),
    cs::glide(1094, 1031, 2594, 600, 0),
    cs::glide(185, 1656, 2604, 480, 1),
    cs::wait(480),
    // 73: overview
    cs::playerdetail(153),
    cs::look(434, 199, 2515),
    cs::jump(1685, 1896, -2437),
    cs::detail(16),
    cs::wait(120),
    cs::wait(360),
    // 74: overview
    cs::playerdetail(0),
    cs::look(-157, 138, -1062),
    cs::jump(-1467, 1324, 64),
    cs::detail(48),
    cs::wait(240),
    cs::wait(360),
    // 75: ceremony
    cs::playerdetail(200),
    cs::look(-826, 216, 2814),
    cs::jump(1345, 3114, -1281),
    cs::zoom(70),
    cs::detail(16),
    cs::wait(120),
    cs::wait(240),
    cs::wait(240),
    cs::wait(360),
    cs::wait(120),
    cs::wait(120),
    cs::zoomto(65, 480),
    cs::glide(1023, 3281, -2898, 300, 2),
    cs::wait(300),
    cs::aimoffset(-40, 0),
    cs::glide(-1141, 1942, -809, 360, 1),
    cs::wait(360),
    cs::blendsize(1300, 240),
    cs::blendlook(-246, 35, -104, 360),
    cs::wait(360),
    cs::blendtarget(0, 240),
    cs::glide(-1319, 2513, -1967, 360, 2),
    cs::wait(360),
    cs::zoomto(55, 480),
    cs::glide(1377, 3395, 3294, 600, 0),
    cs::wait(600),
    cs::aimoffset(-40, 30),
    cs::blendlook(438, 197, 3214, 240),
    cs::wait(240),
    cs::blendsize(1300, 360),
    cs::glide(923, 2136, 3170, 300, 1),
    cs::wait(300),
    cs::glide(656, 3033, -3286, 240, 0),
    cs::wait(240),
    cs::wait(240),
    // 76: faceoff
    cs::playerdetail(100),
    cs::look(550, 288, 1100),
    cs::jump(1100, 900, -3400),
    cs::zoom(50),
    cs::detail(48),
    cs::zoomto(85, 360),
    cs::glide(-1100, 900, 3400, 300, 0),
    cs::wait(300),
    cs::wait(360),
    // 77: stoppage
    cs::playerdetail(153),
    cs::look(162, 196, 1130),
    cs::jump(-1578, 1202, 2677),
    cs::detail(0),
    cs::wait(360),
    // 78: stoppage
    cs::playerdetail(255),
    cs::look(-133, 29, -246),
    cs::jump(485, 1594, 836),
    cs::zoom(60),
    cs::zoomto(85, 480),
    cs::glide(-298, 1468, 4019, 300, 1),
    cs::glide(-834, 1915, -1242, 480, 1),
    cs::wait(480),
    // 79: stoppage
    cs::playerdetail(255),
    cs::look(-30, 222, 4009),
    cs::jump(-1212, 1985, -3516),
    cs::detail(48),
    cs::wait(120),
    // 80: idle shot
    cs::playerdetail(153),
    cs::look(-805, 254, -1374),
    cs::jump(1155, 1231, 41),
    cs::zoom(60),
    cs::zoomto(55, 360),
    cs::glide(1559, 475, -2272, 480, 2),
    cs::wait(480),
    cs::glide(558, 1149, -3714, 600, 0),
    cs::wait(600),
    // 81: faceoff
    cs::playerdetail(100),
    cs::look(-550, 123, -3400),
    cs::jump(-1100, 900, -1100),
    cs::zoom(50),
    cs::detail(0),
    cs::zoomto(65, 360),
    cs::glide(-1100, 900, -1100, 600, 2),
    cs::wait(600),
    cs::wait(240),
    // 82: idle shot
    cs::playerdetail(200),
    cs::look(282, 168, 2869),
    cs::jump(-1406, 1699, -683),
    cs::zoom(60),
    cs::zoomto(45, 360),
    cs::glide(459, 663, -3520, 480, 1),
    cs::wait(480),
    cs::glide(-334, 370, -3169, 600, 2),
    cs::wait(600),
    // 83: idle shot
    cs::playerdetail(153),
    cs::look(893, 198, 2588),
    cs::jump(1010, 1478, 696),
    cs::zoom(40),
    cs::zoomto(55, 480),
    cs::glide(-1935, 652, 2667, 360, 2),
    cs::wait(360),
    // 84: faceoff
    cs::playerdetail(255),
    cs::look(550, 110, 3400),
    cs::jump(-1100, 900, -3400),
    cs::zoom(50),
    cs::detail(0),
    cs::zoomto(65, 240),
    cs::glide(1100, 900, -1100, 300, 1),
    cs::wait(300),
    cs::wait(240),
    // 85: stoppage
    cs::playerdetail(0),
    cs::look(370, 74, -167),
    cs::jump(-1469, 411, 2254),
    cs::detail(48),
    cs::wait(240),
    // 86: stoppage
    cs::playerdetail(200),
    cs::look(-40, 128, -4050),
    cs::jump(-1165, 305, -420),
    cs::zoom(50),
    cs::zoomto(55, 480),
    cs::glide(701, 1924, -2207, 600, 0),
    cs::glide(196, 1588, -2545, 360, 0),
    cs::wait(360),
    // 87: stoppage
    cs::playerdetail(200),
    cs::look(813, 174, -3030),
    cs::jump(184, 1789, -3672),
    cs::detail(0),
    cs::wait(360),
    // 88: idle shot
    cs::playerdetail(200),
    cs::look(-379, 199, 2351),
    cs::jump(533, 773, 3747),
    cs::zoom(40),
    cs::zoomto(75, 240),
    cs::glide(-1775, 1603, -1879, 480, 0),
    cs::wait(480),
    cs::glide(496, 653, -2155, 300, 1),
    cs::wait(300),
    // 89: faceoff
    cs::playerdetail(100),
    cs::look(-550, 0, -1100),
    cs::jump(-1100, 900, -3400),
    cs::zoom(50),
    cs::detail(48),
    cs::zoomto(45, 240),
    cs::glide(-1100, 900, 1100, 600, 0),
    cs::wait(600),
    cs::wait(120),
    // 90: stoppage
    cs::playerdetail(255),
    cs::look(-103, 80, -95),
    cs::jump(-1697, 540, 3764),
    cs::detail(16),
    cs::wait(240),
    // 91: stoppage
    cs::playerdetail(153),
    cs::look(734, 288, -2476),
    cs::jump(-640, 1836, -1316),
    cs::zoom(40),
    cs::zoomto(65, 240),
    cs::glide(-1641, 1067, -699, 360, 2),
    cs::glide(333, 765, 995, 300, 1),
    cs::wait(300),
    // 92: idle shot
    cs::playerdetail(153),
    cs::look(-264, 200, 2721),
    cs::jump(-1244, 1907, 399),
    cs::detail(0),
    cs::wait(240),
    // 93: idle shot
    cs::playerdetail(0),
    cs::look(582, 251, 3889),
    cs::jump(318, 1926, -3895),
    cs::zoom(60),
    cs::zoomto(55, 240),
    cs::glide(660, 1452, 3438, 480, 2),
    cs::wait(480),
    cs::glide(239, 1807, -2994, 480, 2),
    cs::wait(480),
};

// Row i describes script i. Its first number is the byte offset in the stream and its second the
// number of commands: script 0 starts at 0 with 12 commands that take 82 bytes, so script 1 starts
// at 82. Adding, removing or resizing a command means correcting that script's count and the
// offsets of all scripts after it; the assertions below stop the build until this is done.
constexpr std::array<camscriptentry, camscriptcount> directory = {{
    {0, 12, 0x00, 0, 0, 0}, {82, 9, 0x00, 0, 0, 0}, {134, 9, 0x00, 0, 0, 0}, {196, 11, 0x00, 0, 0, 0}, {274, 8, 0x00, 0, 0, 0},
    {322, 5, 0x11, 0, 0, 0}, {350, 9, 0x10, 0, 0, 0}, {412, 6, 0x10, 0, 0, 0}, {452, 14, 0x00, 0, 0, 0}, {534, 16, 0x00, 0, 0, 0},
    {628, 7, 0x00, 0, 0, 200}, {668, 14, 0x00, 0, 0, 0}, {750, 16, 0x00, 0, 0, 0}, {844, 7, 0x00, 0, 0, 190}, {896, 8, 0x00, 0, 0, 0},
    {950, 5, 0x00, 0, 0, 0}, {982, 6, 0x00, 0, 0, 0}, {1030, 6, 0x00, 0, 0, 0}, {1070, 9, 0x10, 0, 0, 110}, {1132, 9, 0x10, 0, 0, 110},
    {1194, 6, 0x10, 0, 100, 0}, {1242, 35, 0x01, 0, 0, 0}, {1466, 31, 0x00, 0, 0, 210}, {1660, 5, 0x11, 0, 0, 0}, {1688, 9, 0x10, 0, 0, 0},
    {1750, 6, 0x00, 0, 0, 0}, {1794, 9, 0x00, 0, 0, 0}, {1846, 19, 0x00, 0, 0, 90}, {1950, 8, 0x00, 0, 0, 90}, {2000, 9, 0x00, 0, 0, 140},
    {2052, 9, 0x00, 0, 0, 45}, {2104, 9, 0x00, 0, 0, 60}, {2156, 9, 0x00, 0, 0, 70}, {2208, 9, 0x00, 0, 0, 0}, {2266, 10, 0x00, 0, 0, 0},
    {2324, 7, 0x10, 0, 0, 80}, {2376, 8, 0x10, 0, 0, 0}, {2434, 8, 0x10, 0, 0, 0}, {2492, 7, 0x10, 0, 0, 0}, {2538, 8, 0x10, 0, 0, 0},
    {2596, 6, 0x00, 0, 0, 0}, {2626, 13, 0x00, 0, 0, 0}, {2716, 7, 0x00, 0, 0, 170}, {2768, 7, 0x00, 0, 0, 0}, {2820, 35, 0x00, 0, 0, 0},
    {3056, 5, 0x00, 0, 0, 0}, {3084, 5, 0x00, 0, 0, 0}, {3112, 8, 0x00, 0, 0, 0}, {3170, 5, 0x00, 0, 0, 0}, {3198, 5, 0x10, 0, 0, 0},
    {3234, 7, 0x10, 0, 0, 0}, {3278, 7, 0x00, 0, 0, 0}, {3318, 9, 0x00, 0, 0, 0}, {3380, 26, 0x03, 0, 0, 0}, {3556, 12, 0x00, 0, 0, 0},
    {3638, 9, 0x00, 0, 0, 0}, {3700, 50, 0x00, 0, 0, 0}, {3998, 7, 0x01, 0, 0, 0}, {4046, 12, 0x00, 0, 0, 0}, {4128, 50, 0x00, 0, 0, 0},
    {4426, 6, 0x10, 0, 0, 0}, {4458, 6, 0x10, 0, 0, 0}, {4490, 8, 0x00, 0, 0, 0}, {4548, 12, 0x00, 0, 0, 0}, {4632, 11, 0x00, 0, 0, 0},
    {4710, 5, 0x01, 0, 240, 0}, {4738, 7, 0x01, 0, 200, 0}, {4782, 6, 0x10, 0, 180, 0}, {4830, 7, 0x00, 0, 0, 130}, {4872, 5, 0x00, 0, 0, 0},
    {4898, 6, 0x00, 0, 0, 120}, {4928, 19, 0x01, 0, 0, 0}, {5092, 8, 0x00, 0, 0, 0}, {5150, 6, 0x12, 0, 0, 0}, {5182, 6, 0x12, 0, 0, 0},
    {5214, 35, 0x00, 0, 0, 0}, {5440, 9, 0x00, 0, 0, 0}, {5494, 5, 0x00, 0, 0, 0}, {5522, 8, 0x00, 0, 0, 0}, {5580, 5, 0x00, 0, 0, 0},
    {5608, 9, 0x00, 0, 0, 0}, {5670, 9, 0x00, 0, 0, 0}, {5724, 9, 0x00, 0, 0, 0}, {5786, 7, 0x00, 0, 0, 0}, {5832, 9, 0x00, 0, 0, 0},
    {5886, 5, 0x00, 0, 0, 0}, {5914, 8, 0x00, 0, 0, 0}, {5972, 5, 0x00, 0, 0, 0}, {6000, 9, 0x00, 0, 0, 0}, {6062, 9, 0x00, 0, 0, 0},
    {6116, 5, 0x00, 0, 0, 0}, {6144, 8, 0x00, 0, 0, 0}, {6202, 5, 0x00, 0, 0, 0}, {6230, 9, 0x00, 0, 0, 0},
}};

// Two header bytes (opcode and a zero) plus the operands: 12 bytes for a glide, 8 for a jump or
// look, 6 for a zoomto and 4 for a wait. The interpreter steps by the same sum, so this is also
// the distance it moves through the stream.
constexpr int32_t cmdbytes(const camcmd &c) { return 2 + camscriptarglen(c.op); }

// The first command of a script in camscriptcmds.
constexpr int32_t firstcmd(int32_t script) {
  // The command table has no marks between scripts, so a script's start is found by adding up the
  // counts of those before it. Script 2 starts at index 12 + 9 = 21. Passing camscriptcount gives
  // the total of all counts, which the last assertion uses.
  int32_t n = 0;
  for (int32_t i = 0; i < script; i++) n += directory[size_t(i)].commands;
  return n;
}

// A script's commands fill its extent up to the next script's offset exactly.
constexpr bool scriptfills(int32_t script) {
  // The last script has no successor, so its extent runs to the end of the stream, camscriptbytes.
  const int32_t end = script + 1 < camscriptcount ? directory[size_t(script + 1)].offset : camscriptbytes;
  int32_t bytes = 0;
  // Takes as many commands as the directory claims. A wrong count therefore pulls in a command of
  // the next script or drops one of its own, and the byte sum below no longer fits.
  for (int32_t i = firstcmd(script); i < firstcmd(script) + directory[size_t(script)].commands; i++)
    bytes += cmdbytes(camscriptcmds[i]);
  // Two conditions must hold. The commands must add up to the extent: script 1 has
  // 4+8+8+4+6+6+6+6+4 = 52 bytes, and 134 - 82 = 52. The offset must also equal the bytes of all
  // commands before it, since a row of offsets shifted by the same amount would pass the first
  // test alone.
  return bytes == end - directory[size_t(script)].offset && directory[size_t(script)].offset == [&] {
    int32_t off = 0;
    // Sums from the very start of the table and not from the previous script's offset, so an error
    // in one row cannot hide behind a matching error in its neighbour.
    for (int32_t i = 0; i < firstcmd(script); i++) off += cmdbytes(camscriptcmds[i]);
    return off;
  }();
}
// One assertion per script, so a failed build names the script whose row or commands disagree.
// They check sizes and not meaning: exchanging two commands, or replacing a wait by a zoom of the
// same four bytes, still passes. A script added at the end needs its own line here.
static_assert(scriptfills(0));
static_assert(scriptfills(1));
static_assert(scriptfills(2));
static_assert(scriptfills(3));
static_assert(scriptfills(4));
static_assert(scriptfills(5));
static_assert(scriptfills(6));
static_assert(scriptfills(7));
static_assert(scriptfills(8));
static_assert(scriptfills(9));
static_assert(scriptfills(10));
static_assert(scriptfills(11));
static_assert(scriptfills(12));
static_assert(scriptfills(13));
static_assert(scriptfills(14));
static_assert(scriptfills(15));
static_assert(scriptfills(16));
static_assert(scriptfills(17));
static_assert(scriptfills(18));
static_assert(scriptfills(19));
static_assert(scriptfills(20));
static_assert(scriptfills(21));
static_assert(scriptfills(22));
static_assert(scriptfills(23));
static_assert(scriptfills(24));
static_assert(scriptfills(25));
static_assert(scriptfills(26));
static_assert(scriptfills(27));
static_assert(scriptfills(28));
static_assert(scriptfills(29));
static_assert(scriptfills(30));
static_assert(scriptfills(31));
static_assert(scriptfills(32));
static_assert(scriptfills(33));
static_assert(scriptfills(34));
static_assert(scriptfills(35));
static_assert(scriptfills(36));
static_assert(scriptfills(37));
static_assert(scriptfills(38));
static_assert(scriptfills(39));
static_assert(scriptfills(40));
static_assert(scriptfills(41));
static_assert(scriptfills(42));
static_assert(scriptfills(43));
static_assert(scriptfills(44));
static_assert(scriptfills(45));
static_assert(scriptfills(46));
static_assert(scriptfills(47));
static_assert(scriptfills(48));
static_assert(scriptfills(49));
static_assert(scriptfills(50));
static_assert(scriptfills(51));
static_assert(scriptfills(52));
static_assert(scriptfills(53));
static_assert(scriptfills(54));
static_assert(scriptfills(55));
static_assert(scriptfills(56));
static_assert(scriptfills(57));
static_assert(scriptfills(58));
static_assert(scriptfills(59));
static_assert(scriptfills(60));
static_assert(scriptfills(61));
static_assert(scriptfills(62));
static_assert(scriptfills(63));
static_assert(scriptfills(64));
static_assert(scriptfills(65));
static_assert(scriptfills(66));
static_assert(scriptfills(67));
static_assert(scriptfills(68));
static_assert(scriptfills(69));
static_assert(scriptfills(70));
static_assert(scriptfills(71));
static_assert(scriptfills(72));
static_assert(scriptfills(73));
static_assert(scriptfills(74));
static_assert(scriptfills(75));
static_assert(scriptfills(76));
static_assert(scriptfills(77));
static_assert(scriptfills(78));
static_assert(scriptfills(79));
static_assert(scriptfills(80));
static_assert(scriptfills(81));
static_assert(scriptfills(82));
static_assert(scriptfills(83));
static_assert(scriptfills(84));
static_assert(scriptfills(85));
static_assert(scriptfills(86));
static_assert(scriptfills(87));
static_assert(scriptfills(88));
static_assert(scriptfills(89));
static_assert(scriptfills(90));
static_assert(scriptfills(91));
static_assert(scriptfills(92));
// The last script is checked against camscriptbytes, so that constant has to change whenever the
// total length does: 6230 for its offset plus 62 bytes of commands gives 6292.
static_assert(scriptfills(93));
// The per-script checks look no further than the counted commands, while layout writes the whole
// table. This catches commands left over after the last script.
static_assert(std::size(camscriptcmds) == size_t(firstcmd(camscriptcount)));

// Turns the command table into the byte stream the interpreter walks, one command directly after
// another. Nothing compares the bytes written here with camscriptarglen, so the two must be kept
// in step by hand: a case that wrote too few bytes would shift all later scripts and leave zeros
// at the end.
constexpr std::array<uint8_t, camscriptbytes> layout() {
  std::array<uint8_t, camscriptbytes> s{};
  // The next byte to write. Each case must advance it by exactly the operand length of its opcode.
  size_t p = 0;
  // Low byte first, whatever the machine's own byte order, to match read16. The cast to unsigned
  // gives negative numbers a defined pattern: -598 becomes 0xFDAA and is stored as 0xAA, 0xFD.
  auto put16 = [&](int16_t v) {
    s[p++] = uint8_t(uint16_t(v) & 0xFF);
    s[p++] = uint8_t(uint16_t(v) >> 8);
  };
  for (const camcmd &c : camscriptcmds) {
    s[p++] = c.op;
    // The header's second byte is zero and is skipped by the interpreter. It keeps every command
    // an even number of bytes long, so all directory offsets are even.
    s[p++] = 0;
    switch (c.op) {
      // Jump and look: three words, x, y and z, in the order scriptpointat reads them.
      case 0: case 4: put16(c.a); put16(c.b); put16(c.c); break;
      // The point, the duration at operand offset 6 and the flags at offset 8. scriptglide depends
      // on these positions twice, for its own command and for the later glide it looks ahead to.
      case 1: put16(c.a); put16(c.b); put16(c.c); put16(c.d); s[p++] = c.e; s[p++] = 0; break;
      // The point and the duration at operand offset 6, then a zero word that brings the operands
      // to ten bytes.
      case 5: put16(c.a); put16(c.b); put16(c.c); put16(c.d); put16(0); break;
      // A byte operand, a padding byte and a word, so the duration sits at operand offset 2.
      case 3: case 7: s[p++] = uint8_t(c.a); s[p++] = 0; put16(c.b); break;
      // A byte operand and a padding byte. The cast keeps the low eight bits only, so 24 is stored
      // as 24 but 280 would also be stored as 24.
      case 2: case 6: s[p++] = uint8_t(c.a); s[p++] = 0; break;
      case 13: case 15: put16(c.a); put16(c.b); break;
      case 14: break;
      // Opcodes 8 to 12, which have a single word. An opcode added without a case of its own would
      // land here too and get one word, whatever camscriptarglen says.
      default: put16(c.a); break;
    }
  }
  return s;
}

}  // namespace

// The directory as a run-time object outside the unnamed namespace; the constexpr table remains
// the one the compile-time checks use.
const std::array<camscriptentry, camscriptcount> camscriptdir = directory;

// Indexed by script number, like the directory. The number at the end of each name is that index,
// so a script inserted in the middle would require renumbering all names after it.
const std::array<const char *, camscriptcount> camscriptnames = {
    "stoppage glide 0",
    "home team 1",
    "stoppage 2",
    "idle shot 3",
    "stoppage 4",
    "away box 5",
    "away box 6",
    "away box 7",
    "faceoff wait 8",
    "faceoff wait 9",
    "faceoff wait 10",
    "overview 11",
    "overview 12",
    "overview 13",
    "idle shot 14",
    "stoppage 15",
    "idle shot 16",
    "stoppage 17",
    "goal 18",
    "penalty box 19",
    "idle shot 20",
    "ceremony 21",
    "ceremony 22",
    "home box 23",
    "home box 24",
    "idle shot 25",
    "away team 26",
    "away team 27",
    "away team 28",
    "away team 29",
    "home team 30",
    "home team 31",
    "home team 32",
    "faceoff 33",
    "idle shot 34",
    "home box 35",
    "review 36",
    "review 37",
    "review 38",
    "review 39",
    "intermission 40",
    "intermission 41",
    "faceoff 42",
    "stoppage 43",
    "ceremony 44",
    "idle shot 45",
    "idle shot 46",
    "stoppage 47",
    "idle shot 48",
    "stoppage 49",
    "stoppage 50",
    "stoppage 51",
    "celebration 52",
    "ceremony 53",
    "celebration 54",
    "celebration 55",
    "celebration 56",
    "idle shot 57",
    "celebration 58",
    "celebration 59",
    "home box 60",
    "away box 61",
    "idle shot 62",
    "intermission 63",
    "idle shot 64",
    "overview 65",
    "idle shot 66",
    "idle shot 67",
    "intermission 68",
    "intermission 69",
    "intermission 70",
    "stoppage 71",
    "idle shot 72",
    "overview 73",
    "overview 74",
    "ceremony 75",
    "faceoff 76",
    "stoppage 77",
    "stoppage 78",
    "stoppage 79",
    "idle shot 80",
    "faceoff 81",
    "idle shot 82",
    "idle shot 83",
    "faceoff 84",
    "stoppage 85",
    "stoppage 86",
    "stoppage 87",
    "idle shot 88",
    "faceoff 89",
    "stoppage 90",
    "stoppage 91",
    "idle shot 92",
    "idle shot 93",
};
// Being constexpr, this forces layout to run in the compiler, where a write past the end of the
// array is a build error and not a run-time overrun.
constexpr std::array<uint8_t, camscriptbytes> streambytes = layout();
// The copy the interpreter reads. It is constant, so scripts keep all their changing state in
// director and can be started again at any time from their directory offset.
const std::array<uint8_t, camscriptbytes> camscriptstream = streambytes;

namespace {

// The counterpart of layout's put16. The result is signed, as coordinates and offsets need;
// callers whose operand is a count or a size cast it to uint16_t first. It reads the byte at and
// the one after it, so at must not be the stream's last byte.
int16_t read16(int32_t at) {
  return int16_t(uint16_t(camscriptstream[size_t(at)]) | uint16_t(camscriptstream[size_t(at) + 1] << 8));
}

// Reads the three words at operand offsets 0, 2 and 4. Only x depends on the widening; heights and
// positions along z come out as they were written.
vector3 scriptpointat(int32_t at, int32_t widening) {
  return {float(camscriptwiden(read16(at), widening)), float(read16(at + 2)), float(read16(at + 4))};
}

// Opcode 1: glide the eye to the command's point, passing it heading for the
// next glide of the script when flag bit 1 asks for it.
void scriptglide(int32_t args) {
  cameractx &cam = cameractxs[0];
  const vector3 p = scriptpointat(args, director.widening);
  // The duration is a divisor below, so a zero or negative one is raised to a single tick.
  const int32_t n = std::max<int32_t>(1, read16(args + 6));
  const uint8_t f = camscriptstream[size_t(args) + 8];
  // The glide starts from where the main camera's channels stand now and not from the previous
  // command's point, so one issued before an earlier glide has finished leaves from the place
  // reached so far.
  const vector3 eye{cam.chan.value[ch_x], cam.chan.value[ch_y], cam.chan.value[ch_z]};
  // The mean velocity per tick that covers the distance in n ticks. The start and end velocities
  // below are chosen around it.
  const vector3 v{(p.x - eye.x) / float(n), (p.y - eye.y) / float(n), (p.z - eye.z) / float(n)};
  // The velocity at the end point. It stays zero unless flag bit 1 is set, which asks for the eye
  // to come to rest there.
  vector3 e{0, 0, 0};
  // True for the first glide after a jump, even with other commands in between, since only a glide
  // clears lastjump. It has to be taken before lastjump is reset below. In script 0 the second
  // glide has flag 1, but the first glide has already used up the jump, so the flag has no effect
  // there.
  const bool fromjump = director.lastjump != 0 && (f & 1) != 0;
  if ((f & 2) != 0) {
    // Looks ahead on local copies, so the script itself does not move. runcamscript has already
    // advanced both members past this glide, so the search begins with the command after it and
    // ends with the script's last one; it cannot run on into the next script.
    int32_t at = director.position, left = director.commandsleft;
    bool found = false;
    while (left > 0) {
      const int32_t op = camscriptstream[size_t(at)];
      // Takes the first later glide, whatever waits, zooms or blends stand before it.
      if (op == 1) {
        const vector3 q{float(read16(at + 2)), float(read16(at + 4)), float(read16(at + 6))};
        // The two durations together. Waits between the glides are not counted, so the sum matches
        // the real timing when the script waits exactly as long as the first glide lasts.
        const float m = float(n + read16(at + 8));
        // The mean velocity from the present eye to the next glide's point, used as the velocity
        // at this glide's point so that the path bends through it. Script 0, unwidened and with
        // the eye at its jump point, glides 480 ticks and then 600: x is (1000 - 2187) / 1080,
        // about -1.10, y is 450 / 1080, about 0.42, and z is -2384 / 1080, about -2.21 per tick.
        e = {(q.x - eye.x) / m, (q.y - eye.y) / m, (q.z - eye.z) / m};
        found = true;
        break;
      }
      // Here at is the offset of a command's header, not of its operands, hence the two extra
      // bytes in this step and in the reads above.
      at += 2 + camscriptarglen(op);
      left--;
    }
    // No glide follows, as for the second glide of script 19. Without a fresh jump the end
    // velocity then mirrors the current one about the mean: if the eye moves at 2 per tick and the
    // glide needs 3 on average, it ends at 4, which is one steady acceleration all the way.
    if (!found) {
      if (fromjump)
        e = v;
      else
        e = {2 * v.x - cam.chan.velocity[ch_x], 2 * v.y - cam.chan.velocity[ch_y], 2 * v.z - cam.chan.velocity[ch_z]};
    }
  }
  // After a jump the starting velocity is free, so it is chosen such that start and end average to
  // the mean. In script 3, unwidened and starting at its jump point, x needs 1175 / 480, about
  // 2.45 per tick, and ends at rest, so it starts at about 4.90 and slows evenly. This must be
  // written before cammoveto starts the move.
  if (fromjump) {
    cam.chan.velocity[ch_x] = 2 * v.x - e.x;
    cam.chan.velocity[ch_y] = 2 * v.y - e.y;
    cam.chan.velocity[ch_z] = 2 * v.z - e.z;
  }
  // Cleared whether or not the flag used it, so later glides of the script carry on with the
  // velocity the eye already has.
  director.lastjump = 0;
  cammoveto(p, e, n);
}

// Runs one command on the main camera or the director. args is the offset of the first operand
// byte, just after the two header bytes, and time is the current time, which only a wait needs.
void scriptcommand(int32_t op, int32_t args, int32_t time) {
  cameractx &cam = cameractxs[0];
  // Meaningful for opcodes 2, 3, 6 and 7, whose first operand layout stores as a byte. The other
  // cases ignore it and read words.
  const uint8_t b0 = camscriptstream[size_t(args)];
  switch (op) {
    case 0:
      camjumpto(scriptpointat(args, director.widening));
      // Remembered until the next glide, which may then set its own starting velocity instead of
      // continuing the old motion.
      director.lastjump = 1;
      break;
    case 1: scriptglide(args); break;
    case 2: camtarget(b0); break;
    case 3: camblendtarget(b0, read16(args + 2)); break;
    case 4: {
      const vector3 p = scriptpointat(args, director.widening);
      // The point goes through floats because scriptpointat returns a vector; a float holds every
      // 16-bit word exactly, so y and z come back unchanged.
      camlookat(int32_t(p.x), int32_t(p.y), int32_t(p.z));
      break;
    }
    case 5: {
      const vector3 p = scriptpointat(args, director.widening);
      camblendlookat(int32_t(p.x), int32_t(p.y), int32_t(p.z), read16(args + 6));
      break;
    }
    case 6: camsetzoomlevel(b0); break;
    case 7: camzoomto(b0, read16(args + 2)); break;
    case 8:
      // Read unsigned, so a word with its top bit set is a long wait and not a negative one.
      director.wait = uint16_t(read16(args));
      // Counted from the update that reaches the command, not from the moment the previous wait
      // ran out. If a wait of 120 begun at 1000 is noticed as over at 1123, the next one starts at
      // 1123, so a script can run slightly longer than the sum of its waits.
      director.waitstart = time;
      break;
    case 9: setdetail(uint16_t(read16(args))); break;
    case 10: {
      const int32_t configured = director.mode == dm_gamecam ? presswitches.onplayplayer : presswitches.offplayplayer;
      // The script can raise the player detail above the configured value but not lower it:
      // playerdetail(153) gives 200 when 200 is configured and 153 when 100 is. The result is cut
      // to its low byte.
      setplayerdetail(std::max<int32_t>(uint16_t(read16(args)), configured) & 0xFF);
      break;
    }
    case 11: camselectwithtarget(uint16_t(read16(args)), -1); break;
    case 12:
      // Size and mode are set together on context 0, so a script needs no separate command to make
      // the frame size take effect as the zoom mode.
      cam.framesize = float(uint16_t(read16(args)));
      cam.zoommode = zm_frame;
      break;
    case 13: camsetaimoffset(read16(args), read16(args + 2)); break;
    case 14: screenwipestart(1); break;
    case 15: camblendsize(uint16_t(read16(args)), read16(args + 2)); break;
    // An unknown opcode does nothing. The interpreter has already stepped over it by the length
    // camscriptarglen gives.
    default: break;
  }
}

}  // namespace

// Called with the current time to advance the script: it returns at once while a wait is running,
// and otherwise executes commands until one sets a wait or the script ends. Its whole state is in
// director, where position and commandsleft must describe the same script.
void runcamscript(int32_t time) {
  // In any other director mode the position and the wait are left as they are.
  if (director.mode != dm_script) return;
  if (director.wait != 0) {
    // The wait is over as soon as the elapsed time equals it: one of 120 set at 1000 still holds
    // at 1119 and ends at 1120.
    if (time - director.waitstart < director.wait) return;
    director.wait = 0;
  }
  // All commands before the next wait run in the same update. Script 0 thus sets its look point,
  // zoom, eye and detail and then starts its 120-tick wait in one call, with no half-arranged view
  // between them.
  while (director.wait == 0) {
    // The end of the script. A script without waits, such as 14, gets here in the same call that
    // ran its first command. Nothing here changes the mode, so a finished script comes back to
    // this point in later updates until something else is started.
    if (director.commandsleft <= 0) {
      // Released on reaching the end, whether or not a completion callback is set.
      director.eventhold = 0;
      // One completion callback per director update: the callback's own
      // script starts at the next update rather than recursing here.
      if (director.donecb != nullptr && director.donecalled == 0) {
        // Set before the call, so that if the callback leads back into this function the callback
        // is not made a second time.
        director.donecalled = 1;
        director.donecb(director.donearg);
      }
      // Leaves even if the callback has just set up new commands; going round the loop again would
      // run them in this same update.
      return;
    }
    // Only the first header byte is read; the second is the zero that layout writes.
    const int32_t op = camscriptstream[size_t(director.position)];
    const int32_t args = director.position + 2;
    // Position and count must be moved on before the command runs, because a glide looks ahead
    // from them. For the first command of script 0, a look at offset 0, the operands are at 2, the
    // position becomes 8 and commandsleft goes from 12 to 11. Offsets stay below camscriptbytes,
    // so they fit the 16-bit cast.
    director.position = int16_t(director.position + 2 + camscriptarglen(op));
    director.commandsleft--;
    scriptcommand(op, args, time);
  }
}
