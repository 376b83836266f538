// Placeholder shell until the screens are built.
export function App() {
  return (
    <main>
      <h1>Veltano</h1>
    </main>
  );
}
