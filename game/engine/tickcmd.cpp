// The tick command and the controller ring.
#include "engine/tickcmd.h"

#include <thread>

#include "timer.h"

inputring controllerring;
tickcommand currenttick{};

namespace {

// Set while the producer works on the ring, so that ringstop can wait until a
// sample that saw the ring running has been published before it clears it.
std::atomic<int32_t> producerbusy{0};
// While the ring is stopped the sampler still runs (its key edges and command
// queues stay live) on a slot that is never published; it gets this one, so
// that a clear of the ring on the main thread never meets it.
tickcommand stoppedslot{};

}  // namespace

void sampleinputtask() {
  inputring &r = controllerring;
  int32_t left = r.countdown.load();
  if (left > 0) {
    r.countdown.store(left - 1);
    return;
  }
  producerbusy.store(1);
  // Whether the ring runs is read before its indexes: a ring seen running has
  // had its start's clear done.
  bool running = r.running.load() != 0;
  int32_t filling = (r.head.load() + 1) % ringslots;
  if (filling == r.tail.load()) {
    // Full: the countdown stays 0, so the very next run tries again.
    producerbusy.store(0);
    return;
  }
  r.filling.store(filling);
  tickcommand *slot = &stoppedslot;
  if (running) {
    slot = &r.slots[filling];
    slot->clear();
  }
  ringsampler sampler = r.sampler.load();
  if (sampler != nullptr) sampler(slot);
  if (running) r.head.store(filling);
  r.countdown.store(r.period.load() - 1);
  producerbusy.store(0);
}

int32_t popinputrecord(tickcommand *destination) {
  inputring &r = controllerring;
  if (destination == nullptr) return 0;
  // A backlog sampled while the match was loading is released at one tick
  // command per 3 timer ticks during the first takes.
  if (r.consumed < ringpaced) {
    uint32_t now = uint32_t(timerticks.load());
    uint32_t since = now - r.pacetick;
    if (since < 3) return 0;
    if (since > 500)
      r.pacetick = now;
    else
      r.pacetick += 3;
  }
  int32_t tail = r.tail.load();
  if (r.head.load() == tail) return 0;
  int32_t next = (tail + 1) % ringslots;
  *destination = r.slots[next];
  r.tail.store(next);
  r.consumed++;
  return 1;
}

void ringclear() {
  inputring &r = controllerring;
  if (r.running.load() != 0) return;
  for (tickcommand &slot : r.slots) slot.clear();
  r.head.store(0);
  r.tail.store(0);
  r.filling.store(0);
}

void ringstart() {
  inputring &r = controllerring;
  if (r.running.load() != 0) return;
  ringclear();
  r.countdown.store(r.period.load());
  if (r.attached.load() == 0) {
    addlowtimer(sampleinputtask);
    r.attached.store(1);
  }
  r.running.store(1);
}

void ringstop() {
  inputring &r = controllerring;
  if (r.running.load() == 0) return;
  r.running.store(0);
  while (producerbusy.load() != 0) std::this_thread::yield();
  ringclear();
}

int32_t ringstopped() { return controllerring.running.load() == 0 ? 1 : 0; }

void ringdetach() {
  inputring &r = controllerring;
  if (r.attached.load() != 0) {
    removelowtimer(sampleinputtask);
    r.attached.store(0);
  }
  r.consumed = 0;
}

void ringinstall() {
  controllerring.start.store(ringstart);
  controllerring.stop.store(ringstop);
  controllerring.pop.store(popinputrecord);
}

void ringsetsampler(ringsampler sampler) { controllerring.sampler.store(sampler); }

int32_t ringperiod() { return controllerring.period.load(); }

void ringsetperiod(int32_t period) { controllerring.period.store(period); }

int32_t ringsetcountdown(int32_t countdown) {
  if (controllerring.running.load() != 0) return 0;
  controllerring.countdown.store(countdown);
  return 1;
}

void ringremovesampler(ringsampler sampler) {
  ringsampler current = sampler;
  controllerring.sampler.compare_exchange_strong(current, nullptr);
}

void ringattachproducer() {
  if (controllerring.attached.load() != 0) return;
  addlowtimer(sampleinputtask);
  controllerring.attached.store(1);
}

void ringdetachproducer() {
  if (controllerring.attached.load() == 0) return;
  removelowtimer(sampleinputtask);
  controllerring.attached.store(0);
}
