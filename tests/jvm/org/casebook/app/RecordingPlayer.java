package org.casebook.app;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * Stands in for the app's players: records each call as the simulator traces it ("music play
 * PATH loop", "effect PATH 1.0 0.0 1.0", "effects pause"), with the path as it was handed over.
 */
public final class RecordingPlayer implements CasebookAudio.Player {
    public static final List<String> calls = Collections.synchronizedList(new ArrayList<>());

    /** When set, the next call records itself and then throws. */
    public static volatile boolean throwNext = false;

    /** Makes a recorder the game's player. */
    public static void install() {
        CasebookAudio.setPlayer(new RecordingPlayer());
    }

    private static void record(String call) {
        calls.add(call);
        if (throwNext) {
            throwNext = false;
            throw new IllegalStateException("the player refused " + call);
        }
    }

    @Override
    public void playBackgroundMusic(String path, boolean loop) {
        record("music play " + path + (loop ? " loop" : ""));
    }

    @Override
    public void pauseBackgroundMusic() {
        record("music pause");
    }

    @Override
    public void resumeBackgroundMusic() {
        record("music resume");
    }

    @Override
    public void stopBackgroundMusic() {
        record("music stop");
    }

    @Override
    public void playEffect(String path, boolean loop, float pitch, float pan, float gain) {
        record("effect " + path + (loop ? " loop" : "") + " " + pitch + " " + pan + " " + gain);
    }

    @Override
    public void pauseAllEffects() {
        record("effects pause");
    }

    @Override
    public void resumeAllEffects() {
        record("effects resume");
    }

    @Override
    public void stopAllEffects() {
        record("effects stop");
    }
}
