// Shooting: wind-up, aim, release and the shot meter.
#pragma once

// The per-tick shooting step.
void shotmetertick();
