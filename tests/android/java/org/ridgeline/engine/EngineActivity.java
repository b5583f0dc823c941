package org.ridgeline.engine;

// Stands in for the engine's activity: the package name the game asks for, and the pages it opens.
public class EngineActivity {
    public static String packageName = "org.ridgeline.testhost";
    public static String lastUrl = null;
    public static int urlsOpened = 0;
    public static boolean failNext = false;

    public static String getAppPackageName() {
        if (failNext) {
            failNext = false;
            throw new IllegalStateException("no activity yet");
        }
        return packageName;
    }

    public static void openURL(String url) {
        lastUrl = url;
        urlsOpened++;
    }
}
