package com.ostravine.ostravinenative;

// Stands in for the phone's haptics class: it notes every call, and the test sets what it answers.
public final class HapticActivity {
    public static HapticActivity Instance = new HapticActivity();

    public static boolean supported = true;
    public static int supportedAsked = 0;
    // When set, "vibrate" throws this text instead of vibrating.
    public static String vibrateFailure = null;
    // One line per vibration or cancel: "vibrate 40 120", "cancel".
    public static String calls = "";

    public boolean hapticSupported() {
        supportedAsked++;
        return supported;
    }

    public void vibrate(int duration, int amplitude) {
        if (vibrateFailure != null) {
            throw new IllegalStateException(vibrateFailure);
        }
        calls += "vibrate " + duration + " " + amplitude + "\n";
    }

    public void hapticCancel() {
        calls += "cancel\n";
    }
}
