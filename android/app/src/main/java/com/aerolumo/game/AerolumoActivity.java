package com.aerolumo.game;

import org.libsdl.app.SDLActivity;

// SDL's activity runs the game's native library (libmain.so, CMake target "main") after the
// libraries it links.
public class AerolumoActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"c++_shared", "SDL2", "SDL2_mixer", "epoxy", "main"};
    }
}
