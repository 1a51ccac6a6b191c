// The rink announcer's speech ring and service.
#pragma once

// Once a frame: serves the rink announcer.
void rinkspeechservice();
