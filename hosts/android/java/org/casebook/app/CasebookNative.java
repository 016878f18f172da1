package org.casebook.app;

/** The natives of libcasebook. Every method may be called once the library is loaded. */
public final class CasebookNative {
    private CasebookNative() {}

    /** Red, green, blue, alpha, depth and stencil bits, as the game asks for them. */
    public static native int[] nativeGLContextAttrs();

    public static native void nativeInit(String assetDir, String storeFile);

    /** The first call launches the game; later ones resize its view. */
    public static native void nativeSurfaceCreated(int width, int height);

    public static native void nativeRender();

    /** Touch points are surface pixels, y down. */
    public static native void nativeTouchBegan(int id, float x, float y);

    public static native void nativeTouchMoved(int id, float x, float y);

    public static native void nativeTouchEnded(int id, float x, float y);

    public static native void nativeTouchCancelled(int id, float x, float y);

    public static native void nativeOnPause();

    public static native void nativeOnResume();
}
