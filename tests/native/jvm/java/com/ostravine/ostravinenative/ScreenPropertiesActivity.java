package com.ostravine.ostravinenative;

// Stands in for the phone's screen class: it answers what the test sets.
public final class ScreenPropertiesActivity {
    public static ScreenPropertiesActivity Instance = new ScreenPropertiesActivity();

    public static float scale = 2.f;
    public static int width = 1080;
    public static int height = 2400;
    // When set, "getScreenWidth" throws this text.
    public static String widthFailure = null;

    public float getScreenScaleFactor() {
        return scale;
    }

    public int getScreenWidth() {
        if (widthFailure != null) {
            throw new UnsupportedOperationException(widthFailure);
        }
        return width;
    }

    public int getScreenHeight() {
        return height;
    }
}
