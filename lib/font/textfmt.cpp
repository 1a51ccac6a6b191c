// The library's own formatter: flags, width and precision as the standard
// formatted print has them, over a typed list of 32-bit arguments, with
// conversions of its own (16.16 fixed point, binary, packed characters).
// Output stops at the buffer's size and is always terminated.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "text.h"

namespace {

struct output {
  char *buffer;
  size_t size;
  size_t length = 0;
  void put(char c) {
    // One byte is kept back for the terminator, so length never passes size - 1. With size 0 the
    // test fails at once and the buffer is not touched.
    if (length + 1 < size) buffer[length++] = c;
  }
  void put(const std::string &s) {
    for (char c : s) put(c);
  }
  void repeat(char c, int32_t count) {
    for (int32_t i = 0; i < count; i++) put(c);
  }
};

struct arguments {
  std::span<const textarg> list;
  size_t next = 0;
  // A format that asks for more arguments than the list holds gets default ones, not a read past
  // the end.
  textarg take() { return next < list.size() ? list[next++] : textarg(); }
};

std::string digits(uint32_t value, uint32_t base, bool upper) {
  const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string d;
  // The test comes last so that 0 still gives one digit, "0".
  do {
    d.insert(d.begin(), set[value % base]);
    value /= base;
  } while (value != 0);
  return d;
}

// A 16.16 fixed-point number; precision < 0 when none was given.
std::string fixed(uint32_t magnitude, int32_t precision) {
  std::string s = digits(magnitude >> 16, 10, false);
  uint32_t fraction = magnitude & 0xFFFF;
  int32_t steps = 0;
  if (fraction != 0 || precision > 0) {
    s += '.';
    while (steps < 5) {
      // A given precision sets the number of steps, five at most; without one the loop ends when
      // the fraction is used up. 0x18000 leaves fraction 0x8000, times ten is 0x50000, so the
      // digit is 5, nothing remains and the text is "1.5". Digits are cut, not rounded.
      if (precision >= 0 ? steps >= precision : fraction == 0) break;
      fraction *= 10;
      uint32_t digit = fraction >> 16;
      fraction &= 0xFFFF;
      steps++;
      if (digit != 0 || fraction != 0) s += static_cast<char>('0' + digit);
    }
  }
  if (steps > static_cast<int32_t>(s.size())) s.insert(0, static_cast<size_t>(steps) - s.size(), '0');
  return s;
}

}  // namespace

char *vformattext(char *buffer, size_t size, const char *format, std::span<const textarg> list) {
  output out{buffer, size};
  arguments args{list};
  const char *f = format != nullptr ? format : "";
  while (*f != 0) {
    if (*f != '%') {
      out.put(*f++);
      continue;
    }
    f++;
    bool space = false, plus = false, left = false, zero = false, alternate = false;
    for (;; f++) {
      if (*f == ' ')
        space = true;
      else if (*f == '+')
        plus = true;
      else if (*f == '-')
        left = true;
      else if (*f == '0')
        zero = true;
      else if (*f == '#')
        alternate = true;
      else
        break;
    }
    int32_t width = 0, precision = -1;
    if (*f == '*') {
      int32_t w = static_cast<int32_t>(args.take().word);
      f++;
      if (w < 0) {
        left = true;
        // INT32_MIN has no positive counterpart, and negating it would overflow.
        w = w == INT32_MIN ? INT32_MAX : -w;
      }
      width = w;
    } else {
      while (*f >= '0' && *f <= '9') width = std::min(width * 10 + (*f++ - '0'), 1 << 20);
    }
    if (*f == '.') {
      f++;
      precision = 0;
      if (*f == '*') {
        precision = static_cast<int32_t>(args.take().word);
        f++;
        // A negative precision from the list counts as none given, so each conversion falls back
        // to its default.
        if (precision < 0) precision = -1;
      } else {
        while (*f >= '0' && *f <= '9') precision = std::min(precision * 10 + (*f++ - '0'), 1 << 20);
      }
    }
    while (*f == 'h' || *f == 'l') f++;
    char letter = *f;
    // A format that ends inside a conversion ends the output there; stepping on would pass the
    // terminating zero.
    if (letter == 0) break;
    f++;

    std::string sign, prefix, body;
    switch (letter) {
      case 'd':
      case 'i':
      case 'D':
      case 'u':
      case 'U':
      case 'o':
      case 'O':
      case 'x':
      case 'X':
      case 'p':
      case 'b': {
        uint32_t v = args.take().word;
        bool issigned = letter == 'd' || letter == 'i' || letter == 'D';
        if (issigned) {
          if (static_cast<int32_t>(v) < 0) {
            sign = "-";
            // Unsigned negation gives the magnitude for every negative value: 0x80000000 stays
            // 2147483648, where a signed negation would overflow.
            v = 0u - v;
          } else if (plus) {
            sign = "+";
          } else if (space) {
            sign = " ";
          }
        }
        uint32_t base = 10;
        if (letter == 'o' || letter == 'O') base = 8;
        if (letter == 'x' || letter == 'X' || letter == 'p') base = 16;
        if (letter == 'b') base = 2;
        if (!(v == 0 && precision == 0)) body = digits(v, base, letter == 'X');
        // The sign is held apart from the body, so these zeros fall behind it: -42 with precision
        // 5 gives "-00042".
        if (precision > static_cast<int32_t>(body.size())) body.insert(0, static_cast<size_t>(precision) - body.size(), '0');
        // The octal mark is added only where no leading zero stands yet. 8 with precision 3 is
        // already "010" and stays so; 0 with precision 0 has an empty body and becomes "0".
        if (alternate && base == 8 && (body.empty() || body[0] != '0')) body.insert(0, "0");
        if (alternate && (letter == 'x' || letter == 'X') && v != 0) prefix = letter == 'x' ? "0x" : "0X";
        if (precision >= 0) zero = false;
        break;
      }
      case 'f': {
        uint32_t v = args.take().word;
        if (static_cast<int32_t>(v) < 0) {
          sign = "-";
          v = 0u - v;
        }
        body = fixed(v, precision);
        break;
      }
      case 'c': {
        uint32_t v = args.take().word;
        int32_t count = 0;
        if (precision >= 0) {
          count = std::min(precision, 4);
        } else {
          // Without a precision the highest nonzero byte sets the count: 0x4142 gives 2 and writes
          // "AB", high byte first. A zero word writes nothing.
          for (int32_t i = 0; i < 4; i++)
            if ((v >> (8 * i)) & 0xFF) count = i + 1;
        }
        for (int32_t i = count - 1; i >= 0; i--) body += static_cast<char>((v >> (8 * i)) & 0xFF);
        break;
      }
      case 's': {
        const char *s = args.take().string;
        if (s == nullptr) s = "null";
        // With a precision no byte beyond it is read, so such a string needs no terminator within
        // that length.
        size_t n = precision >= 0 ? strnlen(s, static_cast<size_t>(precision)) : strlen(s);
        body.assign(s, n);
        break;
      }
      default:
        // "%%" is printed by this path too. The letter takes no argument, and continue skips the
        // padding below.
        out.put(letter);
        continue;
    }
    int32_t length = static_cast<int32_t>(sign.size() + prefix.size() + body.size());
    int32_t pad = width > length ? width - length : 0;
    if (left) zero = false;
    if (!left && !zero) out.repeat(' ', pad);
    // Spaces go before the sign and prefix, zeros after them: "%#08x" of 255 gives "0x0000ff".
    out.put(sign);
    out.put(prefix);
    if (zero) out.repeat('0', pad);
    out.put(body);
    if (left) out.repeat(' ', pad);
  }
  if (size > 0) buffer[out.length] = 0;
  // The result points at the terminator, so a caller can append from there.
  return buffer + (size > 0 ? out.length : 0);
}

// ---- the checked formatter ----------------------------------------------------------

bool fmttextchecks(const char *text, const char *carries) {
  if (text == nullptr || carries == nullptr) return false;
  const char *next = carries;
  for (const char *f = text; *f != 0; f++) {
    if (*f != '%') continue;
    f++;
    if (*f == '%') continue;
    while (*f == '-' || *f == '+' || *f == ' ' || *f == '0' || *f == '#') f++;
    for (int32_t n = 0; *f >= '0' && *f <= '9'; f++)
      if (++n > 3) return false;
    if (*f == '.') {
      f++;
      for (int32_t n = 0; *f >= '0' && *f <= '9'; f++)
        if (++n > 3) return false;
    }
    // Stars and the h and l modifiers that vformattext accepts end up here and are refused. The
    // test of *next comes first: strchr would also find a terminating zero.
    if (*next == 0 || *f != *next || strchr("diuxXcs", *f) == nullptr) return false;
    next++;
  }
  // Letters left over in carries are no failure: the text may use fewer arguments than it is
  // offered, but only from the front and in order.
  return true;
}

char *vfmttext(char *buffer, size_t size, const char *text, const char *carries, std::span<const textarg> args) {
  size = std::min(size, fmttextlimit);
  if (size == 0) return buffer;
  const char *t = text != nullptr ? text : "";
  // There must be an argument for each letter of carries, so a text that passes cannot run out of
  // them. A text that fails is copied below as it stands, percent signs included.
  if (carries != nullptr && args.size() >= strlen(carries) && fmttextchecks(t, carries))
    return vformattext(buffer, size, t, args);
  size_t n = strnlen(t, size - 1);
  memcpy(buffer, t, n);
  buffer[n] = 0;
  return buffer + n;
}
