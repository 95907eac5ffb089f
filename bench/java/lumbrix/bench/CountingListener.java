package lumbrix.bench;

import java.awt.Component;

/**
 * The listener of the notification benchmark: handle(String) only counts and looks at the text, so
 * a measured call is the way to Java and back and next to nothing in Java.
 */
public final class CountingListener {
  private final Component parent;
  private long handled;
  private long characters;

  public CountingListener(Component parent) {
    this.parent = parent;
  }

  public Component getParent() {
    return parent;
  }

  public void handle(String notification) {
    ++handled;
    characters += notification.length();
  }

  /** How many notifications arrived so far. */
  public long handled() {
    return handled;
  }

  /** Their characters, all together. */
  public long characters() {
    return characters;
  }

  /** Loads the Lumbrix library for this class loader, which LumbrixNative shares. */
  public static void load(String library) {
    System.load(library);
  }
}
