// The processor's clock rate, measured against the library timer and
// rounded to a common rating.  Rates are kept in 64 bits: today's processors
// run above 2^31 Hz.
#include <cmath>

#include "cpu.h"
#include "errors.h"
#include "timer.h"

int64_t cpuspeed = 0;

namespace {

constexpr const char *cpuspeedfile = "win\\cpuspeed";

// Loops per second of the division loop, turned into Hz by processor class.
int64_t estimaterate() {
  int32_t quarter = timerfrequency.load() / 4;
  int64_t counts[5];
  for (int64_t &c : counts) {
    waitticks(1);
    c = cpuhardware.divisionloops(quarter);
  }
  double loops = static_cast<double>(secondsmallest(counts + 1) * 4);
  double k = isp6      ? 233 * 1.7743360390183594e-07
             : isp5    ? 90 * 6.382602557253541e-07
             : iscyrix ? 166 * 3.451746652841271e-07
                       : 33 * 1.7696985141611276e-06;
  return static_cast<int64_t>(std::nearbyint(loops * k * 1000000.0));
}

// The error of a candidate rating: eight times as costly below the measure.
double ratingerror(double c, double m, double weight) { return c >= m ? (c - m) * weight : 8 * (m - c) * weight; }

}  // namespace

int64_t secondsmallest(const int64_t values[4]) {
  int64_t smallest = values[0];
  for (int i = 1; i < 4; i++)
    if (values[i] < smallest) smallest = values[i];
  bool found = false;
  int64_t second = smallest;
  for (int i = 0; i < 4; i++) {
    if (values[i] > smallest && (!found || values[i] < second)) {
      second = values[i];
      found = true;
    }
  }
  return second;
}

int64_t timerdts() {
  int32_t frequency = timerfrequency.load();
  if (frequency == 0) {
    if (reporterrors) {
      seterrorcontext(cpuspeedfile, "timerdts", __LINE__);
      abortmessage("getcpuspeed - INITTIMER REQUIRED TO DETERMINE CLOCK RATE\n");
    }
    return 0;
  }
  int64_t differences[5];
  for (int64_t &d : differences) {
    waitticks(1);
    uint64_t start = readtimestamp();
    waitticks(frequency / 5);
    d = static_cast<int64_t>(readtimestamp() - start);
  }
  return secondsmallest(differences + 1) * 5;
}

// Ties round to even (std::nearbyint in the default rounding mode).
int64_t roundcpuspeed(int64_t hz) {
  double m = static_cast<double>(hz / 1000000);
  double c30 = 30 * std::nearbyint(m / 30);
  double c33 = std::nearbyint(33.333333 * std::nearbyint(m * 0.03));
  double c37 = std::nearbyint(37.5 * std::nearbyint(m * 0.0266667));
  double choice = c33;
  if (ratingerror(c33, m, 1.0) > ratingerror(c30, m, 1.1)) choice = c30;
  if (ratingerror(choice, m, 1.0) > ratingerror(c37, m, 1.2)) choice = c37;
  return static_cast<int64_t>(choice) * 1000000;
}

int64_t getcpuspeed() {
  if (timerfrequency.load() == 0) {
    if (reporterrors) {
      seterrorcontext(cpuspeedfile, "getcpuspeed", __LINE__);
      abortmessage("getcpuspeed - INITTIMER MUST BE INITIALIZED TO MEASURE CPU PERFORMANCE\n");
    }
    return 0;
  }
  if (!isrdts) cpuidentify();
  int64_t rate = isrdts ? timerdts() : estimaterate();
  cpuspeed = roundcpuspeed(rate);
  return cpuspeed;
}
