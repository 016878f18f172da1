package org.casebook.app;

/**
 * The game's sounds, played by the app. libcasebook calls the static methods below, and only
 * those, on the GL thread (the thread of the natives of {@link CasebookNative}); each hands the
 * call to the {@link Player} that the app has set, and does nothing while none is set.
 *
 * <p>A path is the full path of a sound file (MP3 or WAV) in the asset folder handed to
 * {@code nativeInit}: that folder, a slash and the file's name. A missing file, or one that does
 * not start as a sound does, is logged by the library and never handed over.
 *
 * <p>The library looks the class and its methods up once, when it is loaded; where they are not
 * found it logs one line and the game plays on without sound (or without the calls it lacks). A
 * player's exception is logged by the library and cleared; the game goes on. Shrinking must keep
 * the methods, which no Java code calls: {@code -keep class org.casebook.app.CasebookAudio {
 * static void *(...); }}. The build setting {@code CASEBOOK_AUDIO_CLASS} names another class with
 * the same static methods.
 */
public final class CasebookAudio {
    private CasebookAudio() {}

    /**
     * What the app implements, for example with one {@code MediaPlayer} for the music and a
     * {@code SoundPool} for the effects. Each call comes on the GL thread and returns at once: a
     * player that has to load a file does so without blocking (or has loaded it before).
     */
    public interface Player {
        /**
         * Plays the track from its start, looped until it is stopped when {@code loop}, else
         * once (the game always loops its one track). The track already playing or paused, and
         * not stopped since, goes on where it is, playing: the game asks for it again each time
         * the title or a case scene comes up.
         */
        void playBackgroundMusic(String path, boolean loop);

        /** Pauses the music; nothing when none plays. */
        void pauseBackgroundMusic();

        /** Continues the paused music; nothing when it is not paused (after a stop, say). */
        void resumeBackgroundMusic();

        /** Stops the music: resume has nothing to continue, and play starts it again. */
        void stopBackgroundMusic();

        /**
         * Plays an effect once (looped until the effects stop when {@code loop}; the game never
         * asks for that), beside the effects already playing. {@code pitch} is the playback
         * rate (1 as recorded), {@code pan} runs from -1 (left) to 1 (right) and {@code gain}
         * from 0 to 1; the game always asks for 1, 0 and 1. When every voice is busy the effect
         * may be dropped.
         */
        void playEffect(String path, boolean loop, float pitch, float pan, float gain);

        /** Pauses the effects that are playing. */
        void pauseAllEffects();

        /** Continues the effects that pauseAllEffects paused. */
        void resumeAllEffects();

        /** Stops every effect, playing or paused. */
        void stopAllEffects();
    }

    private static volatile Player player;

    /** The player of the game's sounds from now on; null silences the game. Any thread. */
    public static void setPlayer(Player p) {
        player = p;
    }

    // What the library calls, each handed to the player.
    private interface Call {
        void on(Player p);
    }

    private static void toPlayer(Call call) {
        Player p = player;
        if (p != null) call.on(p);
    }

    private static void playBackgroundMusic(String path, boolean loop) {
        toPlayer(p -> p.playBackgroundMusic(path, loop));
    }

    private static void pauseBackgroundMusic() { toPlayer(Player::pauseBackgroundMusic); }

    private static void resumeBackgroundMusic() { toPlayer(Player::resumeBackgroundMusic); }

    private static void stopBackgroundMusic() { toPlayer(Player::stopBackgroundMusic); }

    private static void playEffect(String path, boolean loop, float pitch, float pan,
                                   float gain) {
        toPlayer(p -> p.playEffect(path, loop, pitch, pan, gain));
    }

    private static void pauseAllEffects() { toPlayer(Player::pauseAllEffects); }

    private static void resumeAllEffects() { toPlayer(Player::resumeAllEffects); }

    private static void stopAllEffects() { toPlayer(Player::stopAllEffects); }
}
