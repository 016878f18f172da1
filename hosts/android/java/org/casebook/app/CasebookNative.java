package org.casebook.app;

/**
 * The natives of libcasebook, declared for {@code System.loadLibrary("casebook")}. Every method
 * may be called once the library is loaded; a call that comes too early is ignored.
 *
 * <p><b>Threads.</b> The game runs on the GL thread, the thread of the view's
 * {@code GLSurfaceView.Renderer}: every native but the four touch natives is called there (and
 * so never from two threads at once). {@link #nativeGLContextAttrs} may also come before
 * {@code setRenderer}, while no GL thread runs yet. The touch natives may come from any thread,
 * the UI thread's {@code onTouchEvent} say. The activity's {@code onPause} and {@code onResume}
 * hand the lifecycle natives to the GL thread with {@code GLSurfaceView.queueEvent}: in
 * {@code onPause}, {@code queueEvent(CasebookNative::nativeOnPause)} and then the view's
 * {@code onPause()}; in {@code onResume}, the view's {@code onResume()} and then
 * {@code queueEvent(CasebookNative::nativeOnResume)}.
 *
 * <p><b>The renderer.</b> {@code onSurfaceCreated}: nothing is needed (the library notices a new
 * context by itself); {@link #nativeInit} may be called here, before the first
 * {@link #nativeSurfaceCreated}. {@code onSurfaceChanged(gl, width, height)}, the only callback
 * with a size: {@code nativeSurfaceCreated(width, height)}. {@code onDrawFrame}:
 * {@link #nativeRender}.
 *
 * <p><b>A lost context, a second surface.</b> When the view makes a new GL context (after the
 * activity was paused, say), nothing is to be called: at the next frame the renderer finds the
 * new context current and makes its textures again from the files. A frame with no context
 * current is not drawn (logged once). A new surface, or one of another size, only resizes the
 * game's view: the game and its state go on.
 *
 * <p><b>A second activity in the same process.</b> The library stays loaded and its load hook
 * does not run again: the game goes on where it was. {@link #nativeInit} is ignored (logged)
 * after the launch, so the folders of the first call stay; {@link #nativeSurfaceCreated} resizes.
 * The app pauses the first activity's view before the second's renders, so that two GL threads
 * never call in at once.
 *
 * <p><b>Host classes.</b> The library calls two classes of the app, on the GL thread, with static
 * methods that no Java code calls, so shrinking (R8, ProGuard) must keep them:
 *
 * <ul>
 *   <li>{@code org.casebook.app.AppActivity.openURL(String)}: the ad call, with the ad-unit
 *       identifier at the title and with a case's ad argument where it has one. It comes on the
 *       GL thread, so it posts to the UI thread ({@code runOnUiThread}) whatever touches views.
 *       The class is found at each call; a missing class or method, or an exception it throws,
 *       is logged and the game goes on. The build setting {@code CASEBOOK_HOST_ACTIVITY} names
 *       another class. Keep rule: {@code -keep class org.casebook.app.AppActivity { public
 *       static void openURL(java.lang.String); }}
 *   <li>{@link CasebookAudio}: the game's music and effects, handed to the app's players. Keep
 *       rule: {@code -keep class org.casebook.app.CasebookAudio { static void *(...); }}
 * </ul>
 */
public final class CasebookNative {
    private CasebookNative() {}

    /**
     * Red, green, blue, alpha, depth and stencil bits, as the game asks for them: the EGL
     * configuration of an OpenGL ES 2.0 context ({@code setEGLContextClientVersion(2)},
     * {@code setEGLConfigChooser(r, g, b, a, depth, stencil)}).
     */
    public static native int[] nativeGLContextAttrs();

    /**
     * The folder of the game's files (plain files: the APK's assets copied out first) and the
     * file of its store (under {@code getFilesDir()}, say). Before the first
     * {@link #nativeSurfaceCreated}; ignored once the game has launched.
     */
    public static native void nativeInit(String assetDir, String storeFile);

    /**
     * The surface's size in pixels, from {@code onSurfaceChanged}. The first call after
     * {@link #nativeInit} launches the game (the title and its music); later ones resize its
     * view. A size that is not positive, or a call before {@link #nativeInit}, is ignored and
     * logged.
     */
    public static native void nativeSurfaceCreated(int width, int height);

    /**
     * One frame, from {@code onDrawFrame}: hands the queued touches to the game, steps it by the
     * real-time clock and draws it into the current context.
     */
    public static native void nativeRender();

    /**
     * The touch natives: a point is in surface pixels, y down ({@code MotionEvent.getX(i)},
     * {@code getY(i)}), and {@code id} is the pointer's id ({@code getPointerId(i)}): any int,
     * the same from the touch's began to its ended or cancelled, different for touches down at
     * once, and free to come back for a later touch. Queued, and handed to the game in order at
     * the next {@link #nativeRender}. At most 256 events wait: moves of a touch in a row keep only
     * the last point, a began that finds no room (or whose id is still down) is dropped with the
     * rest of its touch, and a touch that was handed on as begun is always handed on as ended.
     * Ignored before the launch.
     */
    public static native void nativeTouchBegan(int id, float x, float y);

    /** A move of a touch that has begun; every pointer of an {@code ACTION_MOVE}. */
    public static native void nativeTouchMoved(int id, float x, float y);

    public static native void nativeTouchEnded(int id, float x, float y);

    /** Every pointer down when the system takes the gesture ({@code ACTION_CANCEL}). */
    public static native void nativeTouchCancelled(int id, float x, float y);

    /** The activity left the foreground: game time stops and the sound pauses. */
    public static native void nativeOnPause();

    /** The activity is back: game time runs again and the sound goes on. */
    public static native void nativeOnResume();
}
