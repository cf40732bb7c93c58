// The SDL_mixer clip slots.
