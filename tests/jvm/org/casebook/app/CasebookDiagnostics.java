package org.casebook.app;

/**
 * The natives of the test build of libcasebook: what the tests read of the running game, a GL
 * context of their own, and host calls and lookups made as the game makes them.
 */
public final class CasebookDiagnostics {
    private CasebookDiagnostics() {}

    /** The class name of the running scene's layer; empty before the launch. */
    public static native String nativeRunningSceneName();

    /** The game time the director has advanced, in seconds. */
    public static native double nativeGameSeconds();

    /** The log lines written since the last call. */
    public static native String[] nativeTakeLog();

    /** One host call through the platform, as the game makes them. */
    public static native boolean nativeCallHost(
        String classPath, String method, String signature, String text, boolean onNewThread);

    /**
     * Makes a GL ES 2.0 context with an off-screen surface current on the calling thread, in
     * place of the one made before; false when EGL cannot.
     */
    public static native boolean nativeMakeContext(int width, int height);

    /** Destroys the context made last, with every GL object in it; none is current after. */
    public static native void nativeDestroyContext();

    /**
     * The frame drawn last, read from the current context: its count of pixels that are not
     * black and a digest of its bytes; both -1 when nothing was drawn.
     */
    public static native long[] nativeLastFrame();

    /**
     * Of the touch queue: the most events it has held at once since the last call, and the x and
     * y of the last move a frame handed on.
     */
    public static native float[] nativeTouches();

    /** Pictures the renderer has decoded since it was made; -1 without a renderer. */
    public static native long nativeDecodedPictures();

    /**
     * Looks up the players' methods in another class, as the load hook does for the audio class,
     * and lets it go; the number found.
     */
    public static native int nativeLookUpPlayers(String classPath);
}
