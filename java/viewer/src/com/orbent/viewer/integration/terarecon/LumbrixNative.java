package com.orbent.viewer.integration.terarecon;

import java.awt.Component;

/**
 * The viewer's bridge to the external 3D application, implemented by the Lumbrix library (the
 * application loads it). Windows are native window handles; 0 stands for none, and every command
 * to window 0 is dropped.
 *
 * <p>A listener is any object with a {@code Component getParent()} method, whose component's
 * native window is the one watched, and a {@code handle(String)} method that receives the 3D
 * application's notifications on that window's thread.
 */
public class LumbrixNative {
  /** The native window of a component; 0 when it has none yet. */
  public native long getHwnd(Component component);

  /** The 3D application's window among the parent window's children; 0 when it has none. */
  public native long getTerareconHwnd(long parentWindow);

  /** Hands the 3D application its context (sent as UTF-8). */
  public native void setContext(long window, String context);

  /** Places the 3D application's window in the parent window at the given size. */
  public native void update(long window, long parentWindow, int width, int height);

  public native void setWindowLevel(long window, int width, int level);

  public native void setInvert(long window, boolean invert);

  /** Shows or hides one of the views 0 to 5; other views are ignored. */
  public native void setVisibility(long window, int view, boolean visible);

  /** Mouse modes 0 to 3: window level, zoom, slice, pan; other modes are ignored. */
  public native void setMouseMode(long window, int mode);

  public native void quit(long window);

  /** Forwards the notifications arriving at the listener's window to its handle(String). */
  public native void listen(Object listener);

  /** Stops forwarding the notifications of the listener's window, whoever listens there. */
  public native void unlisten(Object listener);
}
